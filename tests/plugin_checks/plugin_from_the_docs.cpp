// A C++ plugin written from docs/writing-a-plugin.md ("In C++") and quorbelix.hpp's comments, not
// from the example: the package's tests build it with quorbelix_add_plugin() and check it, and
// build it once more with its six declared without extern "C", which must fail the build.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "quorbelix/quorbelix.hpp"

using namespace quorbelix;

namespace {

constexpr QuorbelixChar kName[] = QUORBELIX_TEXT("Plugin from the docs");
constexpr QuorbelixChar kAuthor[] = QUORBELIX_TEXT("A reader of the docs");
constexpr QuorbelixChar kVersion[] = QUORBELIX_TEXT("2.0");
constexpr QuorbelixChar kId[] = QUORBELIX_TEXT("{6F1E3B52-9C0D-4A87-B2E4-5D7C19A08F36}");
constexpr QuorbelixChar kHeader[] = QUORBELIX_TEXT(
    "C++ DLL\u8C03\u7528Host\u63D0\u4F9B\u7684ILog\u670D\u52A1\uFF0C\u53CD\u9988\u6392\u5E8F\u7ED3"
    "\u679C\uFF1A");
constexpr QuorbelixChar kAcknowledgement[] = QUORBELIX_TEXT("YES , I GET IT");

std::atomic<IHost*> host_held{nullptr};

// The report's value lines: a list that does not fit 99 code units goes on over further lines,
// broken between entries. Everything on the stack: Sort allocates nothing.
class LineWriter {
 public:
  explicit LineWriter(ILog* log) : log_(log) {}
  void Add(std::int32_t value) {
    QuorbelixChar entry[16];  // "-2147483648   "
    std::size_t length = 0;
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    do {
      entry[length++] = static_cast<QuorbelixChar>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) entry[length++] = '-';
    if (length_ + length + 3 > kCapacity) Flush();
    while (length > 0) line_[length_++] = entry[--length];
    for (int blank = 0; blank < 3; ++blank) line_[length_++] = ' ';
  }
  void Flush() {
    line_[length_] = 0;
    log_->Write(line_);
    length_ = 0;
  }

 private:
  static constexpr std::size_t kCapacity = 99;
  ILog* log_;
  QuorbelixChar line_[kCapacity + 1] = {};
  std::size_t length_ = 0;
};

constexpr QuorbelixChar kRule[] = QUORBELIX_TEXT(
    "-------------------------------------------------------------------------------------");

class Sorter final : public ISortService {
 public:
  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override {
    if (iid == nullptr || out == nullptr) return E_POINTER;
    if (!IsEqualGuid(*iid, IID_ISortService)) return E_NOINTERFACE;
    *out = static_cast<ISortService*>(this);
    return S_OK;
  }
  std::uint32_t QUORBELIX_CALL AddRef() override { return count_.fetch_add(1) + 1; }
  std::uint32_t QUORBELIX_CALL Release() override {
    const std::uint32_t left = count_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }
  void QUORBELIX_CALL Sort(std::int32_t* values, std::int32_t count) override {
    if (values == nullptr || count < 0) count = 0;
    for (std::int32_t i = 0; i + 1 < count; ++i) {
      for (std::int32_t j = i + 1; j < count; ++j) {
        if (values[j] < values[i]) std::swap(values[i], values[j]);
      }
    }
    IHost* const host = host_held.load();
    if (host == nullptr || host->HasService(LOG_SERVICE_ID) == 0) return;
    IUnknown* service = nullptr;
    host->GetService(LOG_SERVICE_ID, &service);
    if (service == nullptr) return;
    ILog* log = nullptr;
    service->QueryInterface(&IID_ILog, reinterpret_cast<void**>(&log));
    if (log != nullptr) {
      log->Write(kHeader);
      LineWriter line(log);
      for (std::int32_t i = 0; i < count; ++i) line.Add(values[i]);
      line.Flush();
      log->Write(kRule);
      log->Release();
    }
    service->Release();
  }
  const QuorbelixChar* QUORBELIX_CALL Acknowledge(void*) override { return kAcknowledgement; }

 private:
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace

extern "C" void QUORBELIX_CALL InitializePlugin(IHost* host) {
  if (host != nullptr) host->AddRef();
  if (IHost* const previous = host_held.exchange(host)) previous->Release();
}

extern "C" void QUORBELIX_CALL UninitializePlugin(void*) {
  if (IHost* const host = host_held.exchange(nullptr)) host->Release();
}

extern "C" void QUORBELIX_CALL ServiceStart(void*) {}

extern "C" void QUORBELIX_CALL ServiceStop(void*) {}

extern "C" void QUORBELIX_CALL GetPluginInfo(IPluginInfo* info) {
  if (info == nullptr) return;
  info->SetName(kName);
  info->SetAuthor(kAuthor);
  info->SetVersion(kVersion);
  info->SetPluginId(kId);
  IServiceInfo* service = nullptr;
  info->AddService(SORT_SERVICE_ID, &service);
  if (service == nullptr) return;
  service->SetInterfaceName(QUORBELIX_TEXT("ISortService"));
  service->SetAuthor(kAuthor);
  service->Release();
}

extern "C" ISortService* QUORBELIX_CALL GetCppObject(const char* serviceId) {
  if (serviceId == nullptr || std::strcmp(serviceId, QUORBELIX_SORT_SERVICE_ID) != 0) {
    return nullptr;
  }
  return new (std::nothrow) Sorter;
}
