// Where each operation a host and a plugin reach of each other sits in its interface's table, and
// its name, one table per interface. Written from the contract's tables, not from the plugin's
// declarations (include/quorbelix/), so that the recording host, the validator, the test plugins
// and the description reader catch a plugin whose slots have moved.
//
// A position not listed for an interface is one the contract gives no operation a plugin may call.
#pragma once

namespace quorbelix::validator {

struct Position {
  int slot;
  const char* name;
};

// IUnknown's operations, which begin every counted object's table.
namespace unknown_position {
inline constexpr Position kQueryInterface{0, "QueryInterface"};
inline constexpr Position kAddRef{1, "AddRef"};
inline constexpr Position kRelease{2, "Release"};
}  // namespace unknown_position

// IHost, the host object InitializePlugin is given; the positions between are the host's own.
namespace host_position {
using namespace unknown_position;
inline constexpr Position kGetService{8, "GetService"};
inline constexpr Position kHasService{11, "HasService"};
}  // namespace host_position

// The log service object GetService gives: IUnknown only, queried for ILog.
namespace log_service_position {
using namespace unknown_position;
}  // namespace log_service_position

// ILog, the log service's interface.
namespace log_position {
using namespace unknown_position;
inline constexpr Position kWrite{3, "Write"};
}  // namespace log_position

// IPluginInfo, which GetPluginInfo is given. It is not counted: its first three positions are
// not the plugin's to call.
namespace plugin_info_position {
inline constexpr Position kAddService{3, "AddService"};
inline constexpr Position kSetAuthor{17, "SetAuthor"};
inline constexpr Position kSetDescription{18, "SetDescription"};
inline constexpr Position kSetPluginId{20, "SetPluginId"};
inline constexpr Position kSetName{22, "SetName"};
inline constexpr Position kSetVersionText{24, "SetVersionText"};
inline constexpr Position kSetVersion{25, "SetVersion"};
}  // namespace plugin_info_position

// IServiceInfo, the record AddService gives with one reference.
namespace service_info_position {
using namespace unknown_position;
inline constexpr Position kSetAuthor{20, "SetAuthor"};
inline constexpr Position kSetDescription{22, "SetDescription"};
inline constexpr Position kSetInterfaceName{29, "SetInterfaceName"};
inline constexpr Position kSetVersion{31, "SetVersion"};
}  // namespace service_info_position

// ISortService, as the host reaches the plugin's objects.
namespace sort_service_position {
using namespace unknown_position;
inline constexpr Position kSort{3, "Sort"};
inline constexpr Position kAcknowledge{4, "Acknowledge"};
}  // namespace sort_service_position

}  // namespace quorbelix::validator
