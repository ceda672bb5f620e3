// plugin-host: a host for trying a plugin of the contract, built on the hosting library
// (quorbelix/hosting.hpp). It loads the plugin library, reads its self-description, hands it a
// host object with a log service, asks it for the sort service, sorts the given values through it
// and prints what it saw, the plugin's texts escaped. `plugin-host check` validates any plugin
// library of the contract instead (validator/check_command.h), on the validator's recording host;
// `plugin-host host-report` reads back the host checker's report (host_report.h).
//
// Everything is gathered first and printed at the end, so a failure at any stage prints its
// one-line message on standard error and nothing on standard output; so does a plugin that
// crashes, aborts or calls a position the contract does not list, which ends the process.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "hosting/plugin_library.h"
#include "platform/console.h"
#include "platform/crash_guard.h"
#include "platform/file.h"
#include "platform/process.h"
#include "plugin_host/host_report.h"
#include "plugin_host/long_sort.h"
#include "plugin_host/values.h"
#include "quorbelix/hosting.hpp"
#include "text_formats/escaped_text.h"
#include "validator/check_command.h"
#include "validator/check_options.h"
#include "validator/contract.h"
#include "validator/out_of_memory.h"
#include "validator/recording_host.h"
#include "validator/standard_output.h"
#include "validator/suggestion.h"

namespace quorbelix::plugin_host {
namespace {

// Exit statuses, one for each stage that can fail.
enum ExitStatus : int {
  kSuccess = 0,
  kUsageError = 2,
  kLibraryNotLoaded = 3,
  kExportMissing = 4,
  kNoServiceObject = 5,
  kReferencesUnbalanced = 6,
  kPluginCrashed = 7,
  kUnlistedPosition = 8,
  kOutputNotWritten = 9,
};

constexpr char kUsage[] =
    "Usage: plugin-host [--plugin PATH] VALUE...\n"
    "       plugin-host [--plugin PATH] -\n"
    "       plugin-host check [OPTION...] PLUGIN   (see plugin-host check --help)\n"
    "       plugin-host host-report [OPTION...] REPORT   (see plugin-host host-report --help)\n"
    "\n"
    "Loads a plugin library, prints its self-description, then sorts the values with its sort\n"
    "service and prints the service's acknowledgement, the lines it wrote to the host's log, and\n"
    "the sorted values.\n"
    "\n"
    "  VALUE          a 32-bit signed decimal integer (-2147483648 to 2147483647)\n"
    "  -              read the values from standard input, separated by whitespace\n"
    "  --plugin PATH  the plugin library to load (default: the Quorbelix library beside this\n"
    "                 program)\n"
    "  --progress     before a sort of 100000 values or more, say on standard error how long it\n"
    "                 will take, even when standard error is not a terminal (on a terminal it\n"
    "                 is said anyway, and the time elapsed shown)\n"
    "  --help         print this text\n"
    "\n"
    "Exit status: 0 success, 2 bad command line or values, 3 the library does not load,\n"
    "4 an export is missing, 5 the plugin gives no sort service object, 6 the plugin did not give\n"
    "back exactly the references it took on the host's objects, 7 the plugin crashed or aborted,\n"
    "8 the plugin called a position the contract does not list, 9 standard output could not be\n"
    "written, 10 out of memory, 130 interrupted.\n";

struct Options {
  std::string pluginPath;
  bool readStandardInput = false;
  bool progress = false;
  std::vector<std::int32_t> values;
};

// What the host is doing in the plugin, for the one line a crash ends the process with.
const char* volatile doing = "loading the plugin library";

void Announce(void*, const char* call) noexcept {
  doing = call;
}

void EndOnUnlistedCall(void*, const hosting::UnlistedCall& call) noexcept {
  std::fprintf(stderr, "plugin-host: the plugin called %s", call.object);
  if (call.record >= 0) std::fprintf(stderr, " #%d", call.record);
  std::fprintf(stderr, " at position %d during %s, which the contract does not list\n",
               call.position, doing);
  std::fflush(stderr);
  std::_Exit(kUnlistedPosition);
}

// The lines the plugin writes to the log, in order. The demo sorts on one thread.
void KeepLogLine(void* lines, hosting::TextView line) noexcept {
  static_cast<std::vector<hosting::Text>*>(lines)->emplace_back(line);
}

// `message` may hold what the user typed or a library's file named: escaped for the terminal.
int Fail(int status, const std::string& message) {
  std::cerr << "plugin-host: " << text_formats::EscapeForDisplay(message) << "\n";
  if (status == kUsageError) std::cerr << "Try 'plugin-host --help'.\n";
  return status;
}

// "; did you mean ...?" for an unknown option close to one of the demo's or of check's, or "".
std::string OptionMeant(const std::string& option) {
  const std::string own = validator::ClosestWord(option, {"--plugin", "--help"});
  if (!own.empty()) return "; did you mean '" + own + "'?";
  const std::string checks = validator::ClosestWord(option, validator::CheckOptionNames());
  if (!checks.empty()) return "; did you mean 'plugin-host check " + checks + "'?";
  return {};
}

// Fills `options`; a non-empty `*error` means the command line is wrong.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options* options, bool* help,
                      std::string* error) {
  bool optionsEnded = false;
  bool anyValue = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      *help = true;
      return true;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--plugin" || argument.rfind("--plugin=", 0) == 0)) {
      if (argument == "--plugin" && index + 1 == arguments.size()) {
        *error = "--plugin needs a path";
        return false;
      }
      options->pluginPath = argument == "--plugin" ? arguments[++index] : argument.substr(9);
      if (options->pluginPath.empty()) {
        *error = "--plugin needs a path, not an empty one";
        return false;
      }
    } else if (!optionsEnded && argument == "--progress") {
      options->progress = true;
    } else if (argument == "-") {
      options->readStandardInput = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-' &&
               (argument[1] < '0' || argument[1] > '9')) {
      *error = "unknown option '" + argument + "'" + OptionMeant(argument);
      return false;
    } else {
      anyValue = true;
      if (!ParseValueWord(argument, &options->values, error)) {
        // The first word may be a mistyped command rather than a value.
        const std::string command = validator::ClosestWord(argument, {"check", "host-report"});
        if (index == 0 && !command.empty()) {
          *error = "unknown command '" + argument + "'; did you mean '" + command + "'?";
        }
        return false;
      }
    }
  }
  if (options->readStandardInput && anyValue) {
    *error = "give the values either as arguments or on standard input, not both";
    return false;
  }
  return true;
}

// A plugin's text as the demo prints it, escaped as the validator's report escapes it: no text of
// the plugin can begin a line of its own or drive the terminal.
std::string Shown(hosting::TextView text) {
  std::string utf8;
  if (!hosting::AppendUtf8(text, &utf8)) throw std::bad_alloc();
  return text_formats::EscapeForDisplay(utf8);
}

void PrintField(std::string* out, const char* label, const hosting::Text& text) {
  *out += "  ";
  *out += label;
  *out += Shown(text);
  *out += "\n";
}

int Run(const Options& options) {
  std::vector<hosting::Text> log;
  hosting::Host host;
  host.OfferLog(&KeepLogLine, &log);
  host.AnnounceCalls(&Announce, nullptr);
  host.OnUnlistedCall(&EndOnUnlistedCall, nullptr);
  const std::string path = options.pluginPath.empty()
                               ? quorbelix::hosting::PluginLibrary::DefaultPath()
                               : options.pluginPath;
  // A library that crashes the loader (a file cut short, a table pointing outside the image) is
  // one that does not load: none of its code has been called.
  const std::string loaderCrashed =
      "plugin-host: " +
      quorbelix::hosting::PluginLibrary::NotLoadedMessage(path, "loading it crashed");
  quorbelix::EndProcessOnCrashInstead(loaderCrashed.c_str(), kLibraryNotLoaded);
  hosting::Loaded loaded = hosting::Load(path, host);
  quorbelix::EndProcessOnCrashInstead(nullptr, 0);
  switch (loaded.failure.stage) {
    case hosting::LoadStage::kLoaded:
      break;
    case hosting::LoadStage::kNotAFile:
    case hosting::LoadStage::kNotLoaded:
    case hosting::LoadStage::kLoadedWithAnotherHost:
    case hosting::LoadStage::kBeingUnloaded:
      return Fail(kLibraryNotLoaded, loaded.failure.message);
    case hosting::LoadStage::kExportMissing:
      return Fail(kExportMissing, loaded.failure.message);
    case hosting::LoadStage::kNoHost:
    case hosting::LoadStage::kOutOfMemory:
      throw std::bad_alloc();
  }

  const hosting::Description description = loaded.plugin.Describe();
  hosting::SortService service = loaded.plugin.CreateSortService();
  if (!service) {
    loaded.plugin = {};
    return Fail(kNoServiceObject, std::string("the plugin gives no object for the sort service ") +
                                      quorbelix::validator::kSortServiceId);
  }
  const hosting::Text acknowledgement = service.Acknowledge();
  std::vector<std::int32_t> sorted = options.values;
  // A long sort says so first, on standard error only; the short sorts that time it report through
  // the log too, and those lines are left out.
  const bool onTerminal = quorbelix::StandardErrorIsTerminal();
  std::size_t timingLogLines = 0;
  std::optional<ElapsedLine> elapsed;
  if (sorted.size() >= kManyValues && (onTerminal || options.progress)) {
    const double seconds =
        EstimateSortSeconds(sorted, [&service](std::int32_t* values, std::int32_t count) {
          service.Sort(values, static_cast<std::size_t>(count));
        });
    timingLogLines = log.size();
    std::cerr << LongSortNotice(sorted.size(), seconds) << std::flush;
    if (onTerminal) elapsed.emplace(seconds);
  }
  if (!service.Sort(sorted)) return Fail(kUsageError, "more values than one sort takes");
  elapsed.reset();
  // The last object and the plugin go: the library uninitialises the plugin and unloads it.
  service = {};
  loaded.plugin = {};

  std::string out = "Plugin\n";
  PrintField(&out, "Name:         ", description.name);
  PrintField(&out, "Identifier:   ", description.pluginId);
  PrintField(&out, "Author:       ", description.author);
  PrintField(&out, "Description:  ", description.description);
  PrintField(&out, "Version:      ", description.version);
  PrintField(&out, "Version text: ", description.versionText);
  for (const hosting::ServiceDescription& declared : description.services) {
    out += "Service\n";
    PrintField(&out, "Identifier:   ", declared.id);
    PrintField(&out, "Interface:    ", declared.interfaceName);
    PrintField(&out, "Author:       ", declared.author);
    PrintField(&out, "Description:  ", declared.description);
    PrintField(&out, "Version:      ", declared.version);
  }
  out += "Acknowledgement: " + Shown(acknowledgement) + "\n";
  out += "Log:\n";
  for (std::size_t index = timingLogLines; index < log.size(); ++index) {
    out += Shown(log[index]) + "\n";
  }
  out += "Sorted:";
  for (std::int32_t value : sorted) out += " " + std::to_string(value);
  out += "\n";
  if (!validator::WriteStandardOutput(out))
    return Fail(kOutputNotWritten, "cannot write standard output");
  // The description is shown as the plugin gave it; a fault in it is said beside, the status kept.
  if (!description.problem.empty()) {
    std::cerr << "plugin-host: warning: the plugin's description: "
              << text_formats::EscapeForDisplay(description.problem) << "\n";
  }

  // Reported after the output, which is whole by then: the plugin did its work, but a host that
  // kept running would leak or be freed under it.
  const hosting::HostReferences held = host.PluginReferences();
  std::string imbalance;
  const auto add = [&imbalance](const std::string& object, std::int32_t references) {
    if (references == 0) return;
    imbalance +=
        (imbalance.empty() ? "" : "; ") + quorbelix::validator::ReferencesOff(object, references);
  };
  add("IHost", held.host);
  add("log service", held.logService);
  add("ILog", held.log);
  for (std::size_t index = 0; index < description.services.size(); ++index) {
    add("IServiceInfo #" + std::to_string(index), description.services[index].referencesKept);
  }
  if (!imbalance.empty()) {
    std::cerr << "plugin-host: the plugin's references on the host's objects do not balance: "
              << imbalance << "\n";
    return kReferencesUnbalanced;
  }
  return kSuccess;
}

}  // namespace
}  // namespace quorbelix::plugin_host

int main(int argc, char** argv) {
  using namespace quorbelix::plugin_host;
  // Out of memory anywhere: one line and a status of its own, never an abort by an uncaught
  // std::bad_alloc, which a caller could not tell from a crash.
  quorbelix::validator::EndOnOutOfMemory("plugin-host: ");
  quorbelix::UseUtf8Output();
  quorbelix::ReportClosedOutputAsWriteError();
  quorbelix::ReportFileSizeLimitAsWriteError();
  const std::vector<std::string> arguments = quorbelix::CommandLineArguments(argc, argv);
  if (!arguments.empty() && arguments.front() == "check") {
    quorbelix::validator::EndOnOutOfMemory("plugin-host check: ");
    return quorbelix::validator::RunCheckCommand(
        std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  }
  if (!arguments.empty() && arguments.front() == "host-report") {
    quorbelix::validator::EndOnOutOfMemory("plugin-host host-report: ");
    return RunHostReportCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  }
  // A long sort interrupted ends with the interrupt's status, on Windows too, never as a success.
  quorbelix::EndOnInterrupt("plugin-host: interrupted\n");
  Options options;
  bool help = false;
  std::string error;
  if (!ParseCommandLine(arguments, &options, &help, &error)) {
    return Fail(kUsageError, error);
  }
  if (help) {
    return quorbelix::validator::WriteStandardOutput(kUsage)
               ? kSuccess
               : Fail(kOutputNotWritten, "cannot write standard output");
  }
  if (options.readStandardInput) {
    quorbelix::UseBinaryInput();
    if (!ReadValues(std::cin, &options.values, &error)) {
      return Fail(kUsageError, "standard input, " + error);
    }
  }
  if (options.values.empty()) {
    return Fail(kUsageError,
                options.readStandardInput ? "no values on standard input" : "no values given");
  }
  // A plugin that crashes, aborts or calls an unlisted position ends the process with one line on
  // standard error and a status of its own; nothing is on standard output by then.
  quorbelix::EndProcessOnCrash("plugin-host: the plugin crashed during ", &doing, kPluginCrashed);
  return Run(options);
}
