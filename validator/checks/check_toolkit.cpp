#include "validator/checks/check_toolkit.h"

#include <algorithm>
#include <utility>

#include "text_formats/escaped_text.h"
#include "text_formats/utf8.h"
#include "validator/sort_service_object.h"
#include "validator/stack_balance.h"
#include "validator/unknown_object.h"

namespace quorbelix::validator {

const Measurement kStackCleanupMeasured = {
    &validator::StackCleanupIsMeasured,
    "on this system the component convention is the C convention, where the caller cleans up"};
const Measurement kUnalignedStackMeasured = {&validator::StackCleanupIsMeasured,
                                             "on this system every caller keeps the stack 16-byte "
                                             "aligned; a 32-bit Windows host keeps it to "
                                             "4 bytes only"};
const Measurement kCalleeSavedRegistersMeasured = {
    &validator::CalleeSavedRegistersAreMeasured,
    "measured on 32-bit x86 and x86-64 only, where the thunk that sets and reads the registers "
    "around a call is built"};

CheckResult Pass(std::string detail) {
  return {Outcome::kPass, std::move(detail)};
}
CheckResult Fail(std::string detail) {
  return {Outcome::kFail, std::move(detail)};
}
CheckResult NotApplicable(std::string detail) {
  return {Outcome::kNotApplicable, std::move(detail)};
}
CheckResult WithWarnings(CheckResult result, const std::string& warnings) {
  if (result.outcome != Outcome::kPass || warnings.empty()) return result;
  return {Outcome::kWarning, result.detail + "; warning: " + warnings};
}

Random::Random(const CheckContext& context, std::string_view input)
    : state_(context.settings.seed) {
  // FNV-1a of the name, so that each input has a stream of its own.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char character : input) {
    hash = (hash ^ static_cast<unsigned char>(character)) * 0x100000001b3u;
  }
  state_ ^= hash;
}

std::uint32_t Random::Next() {
  // SplitMix64.
  std::uint64_t mixed = (state_ += 0x9e3779b97f4a7c15u);
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
  return static_cast<std::uint32_t>((mixed ^ (mixed >> 31)) >> 32);
}

std::vector<std::int32_t> Random::Values(std::size_t count) {
  std::vector<std::int32_t> values(count);
  for (std::int32_t& value : values) value = static_cast<std::int32_t>(Next());
  return values;
}

std::vector<std::int32_t> Random::Values(std::size_t count, std::int32_t low, std::int32_t high) {
  const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
  std::vector<std::int32_t> values(count);
  for (std::int32_t& value : values) {
    value = static_cast<std::int32_t>(low + static_cast<std::int64_t>(Next() % span));
  }
  return values;
}

AllocationRecording::AllocationRecording() {
  ClearRecordedAllocations();
  RecordAllocations(true);
}

AllocationRecording::~AllocationRecording() {
  Stop();
}

std::vector<AllocationEvent> AllocationRecording::Stop() {
  RecordAllocations(false);
  if (stopped_) return {};
  stopped_ = true;
  std::size_t beyond = 0;
  std::vector<AllocationEvent> events = RecordedAllocations(&beyond);
  // Calls beyond the record's limit still count, as calls of an unnamed function.
  for (; beyond > 0; --beyond)
    events.push_back({"allocation functions", AllocationKind::kAllocate, nullptr, 0, nullptr});
  return events;
}

std::string CountedCalls(const std::vector<AllocationEvent>& events) {
  std::vector<std::pair<std::string, std::size_t>> counts;
  for (const AllocationEvent& event : events) {
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& count) { return count.first == event.function; });
    if (found == counts.end()) found = counts.insert(counts.end(), {event.function, 0});
    ++found->second;
  }
  std::string text;
  for (const auto& [function, calls] : counts) {
    text += (text.empty() ? "" : ", ") + function + " (" + std::to_string(calls) +
            (calls == 1 ? " call)" : " calls)");
  }
  return text;
}

void Findings::Add(std::string problem) {
  if (!problems_.empty()) problems_ += "; ";
  problems_ += std::move(problem);
}

CheckResult Findings::Result(std::string passDetail) const {
  return problems_.empty() ? Pass(std::move(passDetail)) : Fail(problems_);
}

std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 60;
  const std::string quoted =
      "\"" + text_formats::EscapeForDisplay(std::string_view(text).substr(0, kShown));
  if (text.size() <= kShown) return quoted + "\"";
  return quoted + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string Quoted(const std::u16string& text) {
  return Quoted(text_formats::Utf8FromUtf16(text));
}

std::string Hex(std::uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::vector<std::string> MissingExportNames(const hosting::PluginLibrary& library,
                                            const std::vector<const char*>& names) {
  std::vector<std::string> missing;
  for (const char* name : names) {
    if (library.Find(name) == nullptr) missing.emplace_back(name);
  }
  return missing;
}

std::string MissingExports(const hosting::PluginLibrary& library,
                           const std::vector<const char*>& names) {
  std::string listed;
  for (const std::string& name : MissingExportNames(library, names)) {
    listed += (listed.empty() ? "" : ", ") + name;
  }
  return listed;
}

Session::~Session() {
  for (std::unique_ptr<validator::RecordingHost>& host : hosts_)
    validator::RecordingHost::KeepForLateCalls(std::move(host));
}

validator::RecordingHost& Session::NewHost(validator::HostBehaviour behaviour) {
  hosts_.push_back(std::make_unique<validator::RecordingHost>(behaviour));
  validator::RecordingHost& recorder = *hosts_.back();
  recorder.SetCallObserver([this](const validator::RecordedCall& call) {
    trace_("  " + validator::DescribeCall(call));
  });
  return recorder;
}

void Session::GetPluginInfo(validator::RecordingHost& recorder) {
  Note("GetPluginInfo(IPluginInfo)");
  recorder.BeginDescription();
  plugin().GetPluginInfo(recorder.pluginInfo());
  recorder.EndDescription();
}

void Session::InitializePlugin(validator::RecordingHost& recorder) {
  Note("InitializePlugin(IHost)");
  plugin().InitializePlugin(recorder.host());
}

void Session::UninitializePlugin() {
  Note("UninitializePlugin(null)");
  plugin().UninitializePlugin(nullptr);
}

void* Session::GetCppObject(const std::string& identifier) {
  Note("GetCppObject(" + Quoted(identifier) + ")");
  void* const object = plugin().GetCppObject(identifier.c_str());
  if (object == nullptr) {
    trace_("  returned null");
  } else {
    objects_.emplace_back(object);
    trace_("  returned object " + std::to_string(objects_.size()));
  }
  return object;
}

std::uint32_t Session::AddRef(void* object) {
  Note(Name(object) + " AddRef");
  const std::uint32_t count = validator::UnknownObject(object).AddRef();
  trace_("  returned " + std::to_string(count));
  return count;
}

std::uint32_t Session::Release(void* object) {
  Note(Name(object) + " Release");
  const std::uint32_t count = validator::UnknownObject(object).Release();
  trace_("  returned " + std::to_string(count));
  return count;
}

std::int32_t Session::QueryInterface(void* object, const hosting::BinaryIdentifier& iid,
                                     void** out) {
  Note(Name(object) + " QueryInterface(" + hosting::FormatIdentifier(iid) + ")");
  const std::int32_t result = validator::UnknownObject(object).QueryInterface(iid.data(), out);
  trace_("  returned " + Hex(static_cast<std::uint32_t>(result)));
  return result;
}

void Session::Sort(void* object, std::int32_t* values, std::int32_t count) {
  Note(Name(object) + " Sort(" + std::to_string(count) + (count == 1 ? " value)" : " values)"));
  validator::SortServiceObject(object).Sort(values, count);
  trace_("  returned");
}

const QuorbelixChar* Session::Acknowledge(void* object, void* value, const std::string& shown) {
  Note(Name(object) + " Acknowledge(" + shown + ")");
  const QuorbelixChar* const text = validator::SortServiceObject(object).Acknowledge(value);
  trace_(text == nullptr ? "  returned null" : "  returned a text");
  return text;
}

void Session::Dispose(void* object) {
  AddRef(object);
  Release(object);
}

std::string Session::Name(void* object) const {
  // The latest object made at this address: a freed object's memory may hold a new one.
  for (std::size_t index = objects_.size(); index > 0; --index) {
    if (objects_[index - 1] == object) return "object " + std::to_string(index);
  }
  return "object ?";
}

}  // namespace quorbelix::validator
