/*
 * Reads a boolean from GSettings after checking that both its schema and its key exist, and gives
 * nullopt if either is missing.
 */
#include "InterfaceSounds.h"

#include <gio/gio.h>

namespace olvarin {

std::optional<bool> GnomeInterfaceSounds::enabled() const
{
    static constexpr const char* schemaId = "org.gnome.desktop.sound";
    static constexpr const char* key = "event-sounds";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    // Looking the schema up first: creating GSettings for a missing schema aborts.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    // The key needs its own check, because GSettings also aborts the program when a key missing
    // from the schema is read.
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return std::nullopt;
    GSettings* settings = g_settings_new(schemaId);
    const bool value = g_settings_get_boolean(settings, key);
    g_object_unref(settings);
    return value;
}

} // namespace olvarin
