// Every German text the host sends, exactly as the user and the page must see it.
#pragma once

#include <string_view>

namespace host::texts {

inline constexpr std::string_view kBadBackupName = "Ungueltiger Backup-Name";
inline constexpr std::string_view kBackupNotFound = "Backup nicht gefunden";
inline constexpr std::string_view kNoFolder = "kein Verzeichnis";
/// Start-up failure; the reason follows the colon.
inline constexpr std::string_view kStartupFailed = "Die Anwendung konnte nicht gestartet werden: ";
/// Start-up failure reasons.
inline constexpr std::string_view kNoDisplay =
    "keine grafische Oberfläche erreichbar (DISPLAY fehlt oder ist ungültig)";
inline constexpr std::string_view kBridgeSetupFailed =
    "die Verbindung zwischen Seite und Programm ließ sich nicht einrichten";
inline constexpr std::string_view kUnexpected = "unerwarteter Fehler";

}  // namespace host::texts
