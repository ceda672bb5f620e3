// The Host and the objects behind it: IHost and its registry, the log service, ILog.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "hosting/host_state.h"

namespace quorbelix::hosting {
namespace detail {
namespace {

// Code unit by code unit, as the contract compares identifiers; `given` is read no further than
// the offered text and its terminator.
bool SameId(const Text& offered, const QuorbelixChar* given) noexcept {
  for (std::size_t index = 0; index <= offered.size(); ++index) {
    if (given[index] != offered.c_str()[index]) return false;
  }
  return true;
}

// COM's rule for a query not answered: the out slot is nulled.
HRESULT NoInterface(void** out) noexcept {
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

HRESULT HostObject::QueryInterface(const GUID*, void** out) {
  return NoInterface(out);
}

void HostObject::GetService(const QuorbelixChar* serviceId, IUnknown** service) {
  const OfferedService* offered = state_.Find(serviceId);
  if (offered == nullptr || service == nullptr) return;
  offered->object->AddRef();
  *service = offered->object;
}

std::uint8_t HostObject::HasService(const QuorbelixChar* serviceId) {
  return state_.Find(serviceId) != nullptr ? 1 : 0;
}

void HostObject::Unlisted(int position) noexcept {
  state_.Unlisted("IHost", -1, position);
}

HRESULT LogObject::QueryInterface(const GUID* iid, void** out) {
  if (iid == nullptr || out == nullptr) return E_POINTER;
  if (!IsEqualGuid(*iid, IID_ILog)) return NoInterface(out);
  count.Take();
  *out = static_cast<ILog*>(this);
  return S_OK;
}

void LogObject::Write(const QuorbelixChar* text) {
  bool terminated = true;
  const std::size_t length = text != nullptr ? BoundedLength(text, &terminated) : 0;
  state_.writer(state_.writerContext,
                TextView(text != nullptr ? text : QUORBELIX_TEXT(""), length));
}

HRESULT LogServiceObject::QueryInterface(const GUID* iid, void** out) {
  if (iid == nullptr || out == nullptr) return E_POINTER;
  if (!IsEqualGuid(*iid, IID_ILog)) return NoInterface(out);
  log_.count.Take();
  *out = static_cast<ILog*>(&log_);
  return S_OK;
}

HostState::~HostState() {
  for (OfferedService& service : services) {
    if (service.object != &logService) service.object->Release();
  }
  for (KeptRecord* record = kept.load(); record != nullptr;) {
    KeptRecord* const next = record->nextKept;
    delete record;
    record = next;
  }
}

void HostState::Keep(KeptRecord* record) noexcept {
  record->nextKept = kept.load();
  while (!kept.compare_exchange_weak(record->nextKept, record)) {
  }
}

const OfferedService* HostState::Find(const QuorbelixChar* serviceId) const noexcept {
  if (serviceId == nullptr) return nullptr;
  for (const OfferedService& service : services) {
    if (SameId(service.id, serviceId)) return &service;
  }
  return nullptr;
}

void HostState::Unlisted(const char* object, int record, int position) const noexcept {
  const UnlistedCall call{object, record, position};
  if (unlistedHandler != nullptr) {
    unlistedHandler(unlistedContext, call);
  } else {
    std::fprintf(stderr,
                 "the plugin called %s at position %d, which the contract does not list; "
                 "aborting\n",
                 object, position);
    std::fflush(stderr);
  }
  std::abort();
}

void Retain(HostState* state) noexcept {
  ++state->handles;
}

void Drop(HostState* state) noexcept {
  if (--state->handles == 0) delete state;
}

}  // namespace detail

Host::Host() noexcept : state_(new (std::nothrow) detail::HostState) {}

Host::~Host() {
  if (state_ != nullptr) detail::Drop(state_);
}

bool Host::OfferLog(LogWriter writer, void* context) noexcept {
  if (state_ == nullptr || writer == nullptr || state_->writer != nullptr) return false;
  if (!OfferService(LOG_SERVICE_ID, &state_->logService)) return false;
  state_->writer = writer;
  state_->writerContext = context;
  return true;
}

bool Host::OfferService(TextView serviceId, IUnknown* service) noexcept {
  if (state_ == nullptr || state_->fixed || service == nullptr || serviceId.empty()) return false;
  for (const detail::OfferedService& offered : state_->services) {
    if (offered.id == serviceId) return false;
  }
  try {
    state_->services.push_back({Text(serviceId), service});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (service != &state_->logService) service->AddRef();
  return true;
}

bool Host::AnnounceCalls(CallAnnouncer announcer, void* context) noexcept {
  if (state_ == nullptr || state_->fixed) return false;
  state_->announcer = announcer;
  state_->announcerContext = context;
  return true;
}

bool Host::OnUnlistedCall(UnlistedCallHandler handler, void* context) noexcept {
  if (state_ == nullptr || state_->fixed) return false;
  state_->unlistedHandler = handler;
  state_->unlistedContext = context;
  return true;
}

HostReferences Host::PluginReferences() const noexcept {
  if (state_ == nullptr) return {};
  return {state_->host.count.Held(), state_->logService.count.Held(), state_->log.count.Held()};
}

}  // namespace quorbelix::hosting
