#pragma once

// What the start routine and the application object set before any window or data
// set exists: the language, the application name and its release texts, the two
// registry objects, the runtime's number and date texts and the table driver's
// switches (tables open shared, deleted rows hidden, soft seek off).
void app_start_settings();

// The release text: release number, " Build ", build date as year.month.day.
inline constexpr const char* APP_RELEASE_TEXT = "341 Build 2024.03.07";
inline constexpr const char* APP_START_BUILT_TEXT = "Sunday, 01 May 2011";
