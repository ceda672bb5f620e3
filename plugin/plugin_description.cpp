/*
 * Keeps the plugin's and the service's texts as tables that pair a setter with its text, and walks
 * either kind with one loop. DescribePlugin fills the host's record first, then asks that record
 * for a service record, fills it and lets it go.
 */
#include "plugin/plugin_description.h"

#include "platform/abi.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {
namespace {

// In the order the host receives them; the version number goes before the version-and-date text.
constexpr TextEntry<IPluginInfo> kPluginTexts[] = {
    {&IPluginInfo::SetAuthor, QUORBELIX_TEXT("Halvek")},
    {&IPluginInfo::SetDescription, QUORBELIX_TEXT("演示使用VC++编写的插件使用。")},
    {&IPluginInfo::SetPluginId, PLUGIN_ID},
    {&IPluginInfo::SetName, QUORBELIX_TEXT("Quorbelix")},
    {&IPluginInfo::SetVersion, QUORBELIX_TEXT("1.0.0")},
    {&IPluginInfo::SetVersionText, QUORBELIX_TEXT("Ver1.0.0 20140712")},
};

// Works for both record types because each entry holds a pointer to a member function of its own
// Record.
template <typename Record>
void RecordTexts(Record& record, const TextEntry<Record>* entries, std::size_t count) {
  for (std::size_t index = 0; index < count; ++index)
    (record.*entries[index].set)(entries[index].text);
}

}  // namespace

// The bound 4 repeats the header's declaration, so adding a text means changing both.
const TextEntry<IServiceInfo> kSortServiceTexts[4] = {
    {&IServiceInfo::SetAuthor, QUORBELIX_TEXT("Halvek")},
    {&IServiceInfo::SetDescription,
     QUORBELIX_TEXT("本服务接口演示对一个输入的整形数组进行从小到大的排序。")},
    {&IServiceInfo::SetInterfaceName, QUORBELIX_TEXT("ISortService")},
    {&IServiceInfo::SetVersion, QUORBELIX_TEXT("Ver1.02 buid201407170126")},
};

// The service identifier here is the very text the factory compares against.
const PluginDescription kQuorbelixDescription = {
    kPluginTexts, sizeof kPluginTexts / sizeof kPluginTexts[0], SORT_SERVICE_ID, kSortServiceTexts,
    sizeof kSortServiceTexts / sizeof kSortServiceTexts[0]};

void DescribePlugin(IPluginInfo* info, const PluginDescription& description) {
  if (info == nullptr) return;
  RecordTexts(*info, description.pluginTexts, description.pluginTextCount);
  // Starts as null, so an AddService that leaves it untouched counts as one that gave no record.
  IServiceInfo* record = nullptr;
  info->AddService(description.serviceId, &record);
  if (record == nullptr) return;
  RecordTexts(*record, description.serviceTexts, description.serviceTextCount);
  record->Release();
}

}  // namespace quorbelix
