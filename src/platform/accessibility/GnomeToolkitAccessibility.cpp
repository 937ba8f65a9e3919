/*
 * Turns on one GNOME desktop setting through GSettings, checking that schema and key exist before
 * touching them. The signals macro is lifted around the GLib header because Qt's keyword would
 * clash with a member name there.
 */
#include "DesktopAccessibilityPermission.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace olvarin {

bool switchOnToolkitAccessibility()
{
    static constexpr const char* schemaId = "org.gnome.desktop.interface";
    static constexpr const char* key = "toolkit-accessibility";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // Looking the schema up first: creating GSettings for a missing schema aborts.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return false;
    // A missing key aborts the process just as a missing schema does.
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return false;
    GSettings* settings = g_settings_new(schemaId);
    const bool written = g_settings_set_boolean(settings, key, TRUE);
    // Writes are asynchronous; this waits until they are done.
    g_settings_sync();
    g_object_unref(settings);
    return written;
}

} // namespace olvarin
