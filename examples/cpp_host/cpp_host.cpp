// cpp_host PLUGIN VALUE...: a Quorbelix host on the hosting library; describes, sorts, checks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "quorbelix/hosting.hpp"

using namespace quorbelix;
static int Fail(int status, const std::string& message) {
  return std::fprintf(stderr, "cpp_host: %s\n", message.c_str()), status;
}
// Texts of the contract (UTF-16) as UTF-8, each on a line of its own after its label.
static void Print(std::initializer_list<std::pair<const char*, hosting::TextView>> lines) noexcept {
  for (const auto& [label, text] : lines) {
    std::string utf8;
    hosting::AppendUtf8(text, &utf8);
    std::printf("%s%s\n", label, utf8.c_str());
  }
}
static void PrintLogLine(void*, hosting::TextView line) noexcept { Print({{"", line}}); }

int main(int argc, char** argv) {
  if (argc < 3) return Fail(2, "usage: cpp_host PLUGIN VALUE...");
  std::vector<std::int32_t> values;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long long value = std::strtoll(argv[i], &end, 10);  // out of range: the nearest limit
    if (end == argv[i] || *end != '\0' || value != static_cast<std::int32_t>(value))
      return Fail(2, "'" + std::string(argv[i]) + "' is not a 32-bit integer");
    values.push_back(static_cast<std::int32_t>(value));
  }
  hosting::Host host;
  if (!host.OfferLog(&PrintLogLine, nullptr)) return Fail(3, "out of memory");
  {
    const hosting::Loaded loaded = hosting::Load(argv[1], host);
    const bool exportMissing = loaded.failure.stage == hosting::LoadStage::kExportMissing;
    if (!loaded.plugin) return Fail(exportMissing ? 4 : 3, loaded.failure.message);
    const hosting::Description d = loaded.plugin.Describe();  // every text copied
    if (!d.problem.empty()) Fail(0, d.problem);
    Print({{"Plugin\n  Author:       ", d.author}, {"  Description:  ", d.description}});
    Print({{"  Identifier:   ", d.pluginId}, {"  Name:         ", d.name}});
    Print({{"  Version:      ", d.version}, {"  Version text: ", d.versionText}});
    for (const hosting::ServiceDescription& s : d.services) {
      Print({{"Service ", s.id}, {"  Author:       ", s.author}});
      Print({{"  Description:  ", s.description}, {"  Interface:    ", s.interfaceName}});
      Print({{"  Version:      ", s.version}});
    }
    const hosting::SortService sorter = loaded.plugin.CreateSortService();  // owns a reference
    if (!sorter) return Fail(5, "the plugin gave no sort service object");
    Print({{"Acknowledgement: ", sorter.Acknowledge()}, {"Log:", {}}});
    sorter.Sort(values);  // the plugin's report arrives at PrintLogLine
    std::printf("Sorted:");
    for (const std::int32_t value : values) std::printf(" %ld", static_cast<long>(value));
    std::printf("\n");
  }  // the object and the plugin go: the library uninitialises the plugin, then unloads it
  const hosting::HostReferences kept = host.PluginReferences();  // the plugin's, now it is gone
  return kept.host != 0 || kept.logService != 0 || kept.log != 0 ? Fail(6, "references kept") : 0;
}
