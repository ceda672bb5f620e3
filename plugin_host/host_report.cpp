#include "plugin_host/host_report.h"

#include <cstdio>
#include <iostream>

#include "host_checker/checks.h"
#include "platform/file.h"
#include "text_formats/escaped_text.h"
#include "text_formats/json_reader.h"
#include "validator/standard_output.h"
#include "validator/suggestion.h"

namespace quorbelix::plugin_host {
namespace {

enum ExitStatus : int {
  kNoFailure = 0,
  kSomeFailed = 1,
  kUsageError = 2,
  kReportNotRead = 3,
  kOutputNotWritten = 4,
};

constexpr char kCommand[] = "plugin-host host-report";

// The host checker's reports hold a few dozen checks and its first 1000 calls: far less.
constexpr std::size_t kMostReportBytes = 8 << 20;

constexpr char kUsage[] =
    "Usage: plugin-host host-report [--junit FILE] [--name NAME] [--strict] REPORT\n"
    "\n"
    "Reads REPORT, the file QuorbelixHostCheck wrote where QUORBELIX_HOST_CHECK_REPORT named,\n"
    "and prints its failed checks and those with a warning, in the form of plugin-host check,\n"
    "and a summary.\n"
    "\n"
    "  --junit FILE   also write the checks as JUnit XML to FILE\n"
    "  --name NAME    the JUnit test suite's name (default: REPORT)\n"
    "  --strict       fail a check that ended with a warning\n"
    "  --help         print this text\n"
    "\n"
    "Exit status: 0 when no check failed and the report is complete (the library was unloaded),\n"
    "1 otherwise, 2 for a bad command line, 3 when REPORT cannot be read or is no report of the\n"
    "host checker's, 4 when the output could not be written.\n";

struct HostReportOptions {
  std::string reportPath;
  std::string junitPath;
  std::string name;
  bool strict = false;
};

bool Parse(const std::vector<std::string>& arguments, HostReportOptions* options, bool* help,
           std::string* error) {
  static const std::vector<std::string> known = {"--junit", "--name", "--strict", "--help"};
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    std::string argument = arguments[index];
    std::string* into = nullptr;
    const std::size_t equals = argument.find('=');
    std::string attached;
    const bool hasAttached = argument.compare(0, 2, "--") == 0 && equals != std::string::npos;
    if (hasAttached) {
      attached = argument.substr(equals + 1);
      argument.resize(equals);
    }
    if (argument == "--help" || argument == "-h") {
      *help = true;
      return true;
    } else if (argument == "--strict" && !hasAttached) {
      options->strict = true;
      continue;
    } else if (argument == "--junit") {
      into = &options->junitPath;
    } else if (argument == "--name") {
      into = &options->name;
    } else if (!argument.empty() && argument[0] == '-') {
      *error = "unknown option '" + argument + "'";
      const std::string meant = validator::ClosestWord(argument, known);
      if (!meant.empty()) *error += "; did you mean '" + meant + "'?";
      return false;
    } else {
      if (!options->reportPath.empty()) {
        *error = "one report at a time: '" + options->reportPath + "' and '" + argument + "'";
        return false;
      }
      options->reportPath = arguments[index];
      continue;
    }
    if (hasAttached) {
      *into = attached;
    } else if (index + 1 == arguments.size()) {
      *error = argument + " needs a value";
      return false;
    } else {
      *into = arguments[++index];
    }
    if (into->empty()) {
      *error = argument + " needs a value";
      return false;
    }
  }
  if (options->reportPath.empty()) {
    *error = "no report file given";
    return false;
  }
  return true;
}

// The whole file, when it is a regular file of at most kMostReportBytes.
bool ReadReportFile(const std::string& path, std::string* text, std::string* error) {
  const std::string kind = NotARegularFile(path);
  if (!kind.empty()) {
    *error = "'" + path + "' is " + kind + ", not a file";
    return false;
  }
  std::FILE* const file = OpenFileForReading(path);
  if (file == nullptr) {
    *error = "cannot open the report '" + path + "'";
    return false;
  }
  char buffer[65536];
  std::size_t read = 0;
  bool tooLong = false;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (text->size() + read > kMostReportBytes) {
      tooLong = true;
      break;
    }
    text->append(buffer, read);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (tooLong) {
    *error = "the report '" + path + "' is longer than " + std::to_string(kMostReportBytes) +
             " bytes, more than the host checker writes";
  } else if (failed) {
    *error = "cannot read the report '" + path + "'";
  }
  return !tooLong && !failed;
}

bool OutcomeNamed(const std::string& name, validator::Outcome* outcome) {
  for (const validator::Outcome each :
       {validator::Outcome::kPass, validator::Outcome::kWarning, validator::Outcome::kFail,
        validator::Outcome::kNotApplicable}) {
    if (name == validator::OutcomeName(each)) {
      *outcome = each;
      return true;
    }
  }
  return false;
}

// "a, b, c and 4 more", of names from the report, shown as any outside text is.
class NameList {
 public:
  void Add(const std::string& name) {
    if (count_++ < kShown)
      text_ += (text_.empty() ? "" : ", ") + text_formats::EscapeForDisplay(name);
  }
  bool empty() const { return count_ == 0; }
  std::string Text() const {
    return count_ > kShown ? text_ + " and " + std::to_string(count_ - kShown) + " more" : text_;
  }

 private:
  static constexpr std::size_t kShown = 5;
  std::string text_;
  std::size_t count_ = 0;
};

// Empty when the checks are the host checker's own, each once; otherwise what is missing, named
// twice or foreign. A report that holds fewer checks, or others, was not written by this checker.
std::string NotTheCheckersChecks(const std::vector<validator::CheckReport>& checks) {
  int seen[host_checker::kCheckCount] = {};
  NameList foreign, twice, missing;
  for (const validator::CheckReport& check : checks) {
    std::size_t index = 0;
    while (index < host_checker::kCheckCount && check.name != host_checker::kCheckNames[index])
      ++index;
    if (index == host_checker::kCheckCount) {
      foreign.Add(check.name);
    } else if (++seen[index] == 2) {
      twice.Add(check.name);
    }
  }
  for (std::size_t index = 0; index < host_checker::kCheckCount; ++index) {
    if (seen[index] == 0) missing.Add(host_checker::kCheckNames[index]);
  }
  std::string why;
  const auto say = [&why](const NameList& names, const char* what) {
    if (!names.empty()) why += (why.empty() ? "" : "; ") + std::string(what) + names.Text();
  };
  say(missing, "it lacks the checker's ");
  say(twice, "it names more than once ");
  say(foreign, "it names checks the checker does not have: ");
  return why;
}

}  // namespace

bool ReadHostReport(std::string_view text, std::vector<validator::CheckReport>* checks,
                    std::string* error) {
  text_formats::JsonValue document;
  if (!text_formats::ParseJson(text, &document, error)) {
    *error = "the report is not JSON: " + *error;
    return false;
  }
  const std::string* const checker = document.StringMember("checker");
  const text_formats::JsonValue* const list = document.Member("checks");
  const text_formats::JsonValue* const complete = document.Member("complete");
  if (checker == nullptr || *checker != "QuorbelixHostCheck" || list == nullptr ||
      list->kind != text_formats::JsonValue::Kind::kArray || complete == nullptr ||
      complete->kind != text_formats::JsonValue::Kind::kBoolean) {
    *error =
        "the report is no report of QuorbelixHostCheck's (\"checker\", \"complete\" and "
        "\"checks\" were due)";
    return false;
  }
  checks->clear();
  for (const text_formats::JsonValue& item : list->items) {
    const std::string* const name = item.StringMember("name");
    const std::string* const outcome = item.StringMember("outcome");
    const std::string* const detail = item.StringMember("detail");
    validator::CheckReport report;
    if (name == nullptr || outcome == nullptr || detail == nullptr ||
        !OutcomeNamed(*outcome, &report.result.outcome)) {
      *error = "check " + std::to_string(checks->size() + 1) +
               " of the report lacks its \"name\", \"outcome\" (pass, warning, fail or not "
               "applicable) or \"detail\"";
      return false;
    }
    report.name = *name;
    report.result.detail = *detail;
    checks->push_back(std::move(report));
  }
  const std::string notTheCheckers = NotTheCheckersChecks(*checks);
  if (!notTheCheckers.empty()) {
    *error = "the report is no report of QuorbelixHostCheck's: " + notTheCheckers;
    checks->clear();
    return false;
  }
  if (!complete->boolean) {
    validator::CheckReport incomplete;
    incomplete.name = kReportCompleteCheck;
    incomplete.result = {validator::Outcome::kFail,
                         "the report was not completed: the library was not unloaded before the "
                         "host ended (it crashed, or ended without running the library's "
                         "destructors), so the checks decided at unload were not judged"};
    checks->push_back(std::move(incomplete));
  }
  return true;
}

int RunHostReportCommand(const std::vector<std::string>& arguments) {
  HostReportOptions options;
  bool help = false;
  std::string error;
  if (!Parse(arguments, &options, &help, &error)) {
    std::cerr << "plugin-host host-report: " << text_formats::EscapeForDisplay(error)
              << "\nTry 'plugin-host host-report --help'.\n";
    return kUsageError;
  }
  if (help) return validator::WriteStandardOutput(kUsage) ? kNoFailure : kOutputNotWritten;
  validator::RunFacts readBack;
  readBack.rounds = 0;
  readBack.tool = "QuorbelixHostCheck";
  const std::string suite = options.name.empty() ? options.reportPath : options.name;
  std::string text;
  std::vector<validator::CheckReport> checks;
  const bool fileRead = ReadReportFile(options.reportPath, &text, &error);
  if (!fileRead || !ReadHostReport(text, &checks, &error)) {
    std::cerr << "plugin-host host-report: " << text_formats::EscapeForDisplay(error) << "\n";
    // For a CI system, the one thing that was looked for, failed.
    if (!options.junitPath.empty()) {
      validator::CheckReport missing;
      missing.name = kReportCheck;
      missing.result = {validator::Outcome::kFail,
                        fileRead ? error
                                 : error +
                                       ": the host did not load the host checker, ended (or "
                                       "was stopped) before the checker wrote its report, or "
                                       "the checker could not write it there"};
      // Said when it cannot be written, but the status stays the one that tells why there was
      // nothing to read.
      validator::WriteJunitFile(kCommand, options.junitPath,
                                validator::JunitReport(suite, {missing}, readBack));
    }
    return kReportNotRead;
  }
  bool anyFailed = false;
  for (validator::CheckReport& check : checks) {
    if (options.strict) validator::FailWarning(&check.result);
    anyFailed = anyFailed || check.result.outcome == validator::Outcome::kFail;
  }
  if (!options.junitPath.empty() &&
      !validator::WriteJunitFile(kCommand, options.junitPath,
                                 validator::JunitReport(suite, checks, readBack))) {
    return kOutputNotWritten;
  }
  std::string out = "QuorbelixHostCheck report " + options.reportPath + "\n";
  for (const validator::CheckReport& check : checks)
    out += validator::TextReportLines(check, {true, false});
  out += validator::TextReportSummary(checks, readBack);
  if (!validator::WriteStandardOutput(out)) {
    std::cerr << "plugin-host host-report: cannot write standard output\n";
    return kOutputNotWritten;
  }
  return anyFailed ? kSomeFailed : kNoFailure;
}

}  // namespace quorbelix::plugin_host
