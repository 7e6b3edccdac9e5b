#include "app/startup.h"

#include "platform/runtime/runtime_settings.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/registry.h"

void app_start_settings() {
    LANGUAGESET(1);
    APPLICATIONNAMESET("NOLK");
    APPSTARTBUILTSET(APP_START_BUILT_TEXT);
    APPRELEASESET(APP_RELEASE_TEXT);
    APPDIRECTLOGOFFSET(false);
    if (!registry_hkcu()) registry_objects_create();

    // Number and date texts as the shell sets them before a data set opens.
    rt::apply_shell_defaults();
    WorkAreas& areas = WorkAreas::global();
    areas.setExclusive(false);
    areas.setDeletedHidden(true);
    areas.setSoftSeek(false);
}
