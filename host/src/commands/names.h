// Fixed names of this application: identifier, data folder files and backup name forms.
#pragma once

#include <string_view>

namespace host::names {

inline constexpr std::string_view kAppId = "app.quorvex.nis2";
inline constexpr std::string_view kDatabase = "QUORVEX-NIS2.json";
inline constexpr std::string_view kDatabaseLegacy = "zephra-data.json";
inline constexpr std::string_view kLock = "QUORVEX-NIS2.lock";
inline constexpr std::string_view kLockLegacy = "zephra-data.lock";
inline constexpr std::string_view kBackupsDir = "backups";
inline constexpr std::string_view kDailyPrefix = "nis2-backup-";
inline constexpr std::string_view kPrerestorePrefix = "nis2-prerestore-";
/// Copies of database files the page could not read, kept apart from the daily copies.
inline constexpr std::string_view kSetAsidePrefix = "nis2-unlesbar-";
inline constexpr std::string_view kBackupSuffix = ".json";
inline constexpr std::string_view kMailDraftDefault = "Zephra-Mailentwurf.eml";
/// The save dialog's proposal when the page's name holds no usable file name.
inline constexpr std::string_view kSaveFileDefault = "Export";

}  // namespace host::names
