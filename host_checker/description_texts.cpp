#include "host_checker/description_texts.h"

#include "plugin/plugin_description.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {
namespace {

// In the order Quorbelix records its own: the version number before the version-and-date text.
constexpr TextEntry<IPluginInfo> kPluginTexts[] = {
    {&IPluginInfo::SetAuthor, QUORBELIX_TEXT("Quorbelix")},
    {&IPluginInfo::SetDescription,
     QUORBELIX_TEXT("Checks the host that loads it against the plugin contract; its findings go to "
                    "the host's log and to the file QUORBELIX_HOST_CHECK_REPORT names.")},
    {&IPluginInfo::SetPluginId, QUORBELIX_TEXT("{6C2F0B0E-93D4-4E61-A7B5-2D8C41F9E306}")},
    {&IPluginInfo::SetName, QUORBELIX_TEXT("QuorbelixHostCheck")},
    {&IPluginInfo::SetVersion, QUORBELIX_TEXT("1.0.0")},
    {&IPluginInfo::SetVersionText, QUORBELIX_TEXT("QuorbelixHostCheck 1.0.0")},
};

}  // namespace

const PluginDescription kHostCheckDescription = {
    kPluginTexts, sizeof kPluginTexts / sizeof kPluginTexts[0], SORT_SERVICE_ID, kSortServiceTexts,
    sizeof kSortServiceTexts / sizeof kSortServiceTexts[0]};

}  // namespace quorbelix::host_checker
