#include "sort_service/sort_service.h"

#include <new>

#include "platform/atomic_count.h"
#include "quorbelix/quorbelix.hpp"
#include "sort_service/exchange_sort.h"
#include "sort_service/host_log.h"
#include "sort_service/value_lines.h"

namespace quorbelix {
namespace {

constexpr const QuorbelixChar* kAcknowledgement = QUORBELIX_TEXT("YES , I GET IT");
constexpr const QuorbelixChar* kReportHeader =
    QUORBELIX_TEXT("C++ DLL调用Host提供的ILog服务，反馈排序结果：");
constexpr const QuorbelixChar* kReportRule = QUORBELIX_TEXT(
    "-------------------------------------------------------------------------------------");

struct ReportedValues {
  const std::int32_t* values;
  std::int32_t count;
};

// The report's three parts: the header, the value lines and the rule.
void WriteReport(ILog& log, void* context) {
  const ReportedValues& reported = *static_cast<const ReportedValues*>(context);
  log.Write(kReportHeader);
  ForEachValueLine(reported.values, reported.count,
                   [&log](const QuorbelixChar* line) { log.Write(line); });
  log.Write(kReportRule);
}

}  // namespace

ISortService* SortService::Create(HeldHostSource heldHost) {
  return new (std::nothrow) SortService(heldHost);
}

HRESULT SortService::QueryInterface(const GUID* iid, void** out) {
  if (iid == nullptr || out == nullptr) return E_POINTER;
  if (!IsEqualGuid(*iid, IID_ISortService)) return E_NOINTERFACE;
  *out = static_cast<ISortService*>(this);
  return S_OK;
}

std::uint32_t SortService::AddRef() {
  return static_cast<std::uint32_t>(AtomicIncrement(&referenceCount_));
}

std::uint32_t SortService::Release() {
  // Only this decrement's own result may be used: once another thread's final Release has run,
  // the object is gone.
  const std::int32_t remaining = AtomicDecrement(&referenceCount_);
  if (remaining == 0) delete this;
  return static_cast<std::uint32_t>(remaining);
}

void SortService::Sort(std::int32_t* values, std::int32_t count) {
  // No array is no values: nothing is read or written, and the report is the empty one.
  if (values == nullptr) count = 0;
  ExchangeSort(values, count);
  // Before InitializePlugin or after UninitializePlugin there is no host to report to.
  // A host without a log service, or one that will not give it or its ILog, ends the report
  // without a word.
  IHost* const host = heldHost_();
  ReportedValues reported = {values, count};
  if (host != nullptr) WithHostLog(*host, &WriteReport, &reported);
}

const QuorbelixChar* SortService::Acknowledge(void*) {
  return kAcknowledgement;
}

}  // namespace quorbelix
