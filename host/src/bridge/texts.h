// Every text the host sends or shows, exactly as the user and the page must see it.
#pragma once

#include <string_view>

namespace host::texts {

inline constexpr std::string_view kBadBackupName = "Ungueltiger Backup-Name";
inline constexpr std::string_view kBackupNotFound = "Backup nicht gefunden";
inline constexpr std::string_view kNoFolder = "kein Verzeichnis";
/// A file of the application that is a symbolic link, a folder or a device; the path follows.
inline constexpr std::string_view kNotARegularFile =
    "Keine reguläre Datei (symbolische Verknüpfung oder Sonderdatei), nicht verwendet: ";
/// A folder argument with NUL or another control character.
inline constexpr std::string_view kBadFolderName = "Ungueltiger Ordnername (Steuerzeichen)";
/// A write into the data folder refused by the system (read-only medium, missing rights); the folder follows.
inline constexpr std::string_view kFolderNotWritable =
    "Nicht gespeichert: Der Datenordner kann nicht beschrieben werden (schreibgeschützt oder keine "
    "Schreibrechte): ";
/// A write into the data folder that found no space left; the folder follows.
inline constexpr std::string_view kFolderFull =
    "Nicht gespeichert: Auf dem Datenträger des Datenordners ist kein Platz mehr frei: ";
/// Start-up failure; the reason follows the colon.
inline constexpr std::string_view kStartupFailed = "Die Anwendung konnte nicht gestartet werden: ";
/// Start-up failure reasons.
inline constexpr std::string_view kNoDisplay =
    "keine grafische Oberfläche erreichbar (DISPLAY fehlt oder ist ungültig)";
inline constexpr std::string_view kBridgeSetupFailed =
    "die Verbindung zwischen Seite und Programm ließ sich nicht einrichten";
inline constexpr std::string_view kUnexpected = "unerwarteter Fehler";

// The host's own dialog when the page has stopped (shown in the interface language).
inline constexpr std::string_view kPageStoppedTitle = "The page stopped working";
inline constexpr std::string_view kPageStoppedText =
    "The application page has ended unexpectedly. Reload it to continue with the data stored in the "
    "data file, or close the application. Changes that the page had not saved yet are not in the file.";
inline constexpr std::string_view kPageHangsTitle = "The page does not respond";
inline constexpr std::string_view kPageHangsText =
    "The application page did not answer the request to close the window. Reload it to continue with the "
    "data stored in the data file, or close the application. Changes that the page had not saved yet are "
    "not in the file.";
inline constexpr std::string_view kReloadPage = "Reload page";
inline constexpr std::string_view kCloseApplication = "Close";

}  // namespace host::texts
