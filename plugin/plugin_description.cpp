#include "plugin/plugin_description.h"

#include "platform/abi.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {
namespace {

// One recorded text: the record's operation and the library's constant text for it.
template <typename Record>
struct TextEntry {
  void (QUORBELIX_CALL Record::*set)(const QuorbelixChar* text);
  const QuorbelixChar* text;
};

// In the order the host receives them; the version number goes before the version-and-date text.
constexpr TextEntry<IPluginInfo> kPluginTexts[] = {
    {&IPluginInfo::SetAuthor, QUORBELIX_TEXT("Halvek")},
    {&IPluginInfo::SetDescription, QUORBELIX_TEXT("演示使用VC++编写的插件使用。")},
    {&IPluginInfo::SetPluginId, PLUGIN_ID},
    {&IPluginInfo::SetName, QUORBELIX_TEXT("Quorbelix")},
    {&IPluginInfo::SetVersion, QUORBELIX_TEXT("1.0.0")},
    {&IPluginInfo::SetVersionText, QUORBELIX_TEXT("Ver1.0.0 20140712")},
};

constexpr TextEntry<IServiceInfo> kSortServiceTexts[] = {
    {&IServiceInfo::SetAuthor, QUORBELIX_TEXT("Halvek")},
    {&IServiceInfo::SetDescription,
     QUORBELIX_TEXT("本服务接口演示对一个输入的整形数组进行从小到大的排序。")},
    {&IServiceInfo::SetInterfaceName, QUORBELIX_TEXT("ISortService")},
    {&IServiceInfo::SetVersion, QUORBELIX_TEXT("Ver1.02 buid201407170126")},
};

template <typename Record, std::size_t Count>
void RecordTexts(Record& record, const TextEntry<Record> (&entries)[Count]) {
  for (const TextEntry<Record>& entry : entries) (record.*entry.set)(entry.text);
}

}  // namespace

void DescribePlugin(IPluginInfo* info) {
  if (info == nullptr) return;
  RecordTexts(*info, kPluginTexts);
  // The service identifier here is the very text the factory compares against.
  IServiceInfo* record = nullptr;
  info->AddService(SORT_SERVICE_ID, &record);
  if (record == nullptr) return;
  RecordTexts(*record, kSortServiceTexts);
  record->Release();
}

}  // namespace quorbelix
