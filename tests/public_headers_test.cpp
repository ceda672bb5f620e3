// The C declarations (quorbelix/quorbelix.h) against the C++ ones (quorbelix/quorbelix.hpp), at
// run time on each leg: host objects built in C from the C tables are called through the C++
// interfaces, as the plugin calls a host written in C, and a C++ service object is called through
// the C table, as a C host calls the plugin. Every call must arrive at the function of its
// position, on its object, with its arguments. The identifiers of both headers are the contract's.
#include "quorbelix/quorbelix.h"
#include "quorbelix/quorbelix.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "validator/contract.h"

namespace {

// The last call any of the tables below received.
struct Arrival {
  int position = -1;
  const void* object = nullptr;
  const void* first = nullptr;
  const void* second = nullptr;
};
Arrival arrived;

void Arrive(int position, const void* object, const void* first = nullptr,
            const void* second = nullptr) {
  arrived = {position, object, first, second};
}

void ExpectArrival(int position, const void* object, const void* first = nullptr,
                   const void* second = nullptr) {
  EXPECT_EQ(arrived.position, position);
  EXPECT_EQ(arrived.object, object);
  EXPECT_EQ(arrived.first, first);
  EXPECT_EQ(arrived.second, second);
  arrived = {};
}

const HRESULT kQueryAnswer = static_cast<HRESULT>(0x12345678);

template <int Position>
void QUORBELIX_CALL Reserved(void* self) {
  Arrive(Position, self);
}
template <typename Object>
HRESULT QUORBELIX_CALL Query(Object* self, const GUID* iid, void** out) {
  Arrive(0, self, iid, out);
  return kQueryAnswer;
}
// AddRef answers 41, Release 42, so a swapped pair shows in the answers too.
template <typename Object, int Position>
ULONG QUORBELIX_CALL Count(Object* self) {
  Arrive(Position, self);
  return 40 + Position;
}
template <typename Object, int Position>
void QUORBELIX_CALL Text(Object* self, const QuorbelixChar* text) {
  Arrive(Position, self, text);
}
void QUORBELIX_CALL GetService(IHost* self, const QuorbelixChar* serviceId, IUnknown** service) {
  Arrive(8, self, serviceId, service);
}
std::uint8_t QUORBELIX_CALL HasService(IHost* self, const QuorbelixChar* serviceId) {
  Arrive(11, self, serviceId);
  return 0x5A;
}
void QUORBELIX_CALL AddService(IPluginInfo* self, const QuorbelixChar* serviceId,
                               IServiceInfo** record) {
  Arrive(3, self, serviceId, record);
}

// Each table lists its functions in the C struct's member order; the compile-time checks of
// tests/header_layout.h pin that order to the contract's positions.
const IHostVtbl kHostTable = {Query<IHost>, Count<IHost, 1>, Count<IHost, 2>, Reserved<3>,
                              Reserved<4>,  Reserved<5>,     Reserved<6>,     Reserved<7>,
                              GetService,   Reserved<9>,     Reserved<10>,    HasService};
const IPluginInfoVtbl kPluginInfoTable = {
    Reserved<0>,           Reserved<1>,           Reserved<2>,           AddService,
    Reserved<4>,           Reserved<5>,           Reserved<6>,           Reserved<7>,
    Reserved<8>,           Reserved<9>,           Reserved<10>,          Reserved<11>,
    Reserved<12>,          Reserved<13>,          Reserved<14>,          Reserved<15>,
    Reserved<16>,          Text<IPluginInfo, 17>, Text<IPluginInfo, 18>, Reserved<19>,
    Text<IPluginInfo, 20>, Reserved<21>,          Text<IPluginInfo, 22>, Reserved<23>,
    Text<IPluginInfo, 24>, Text<IPluginInfo, 25>};
const IServiceInfoVtbl kServiceInfoTable = {Query<IServiceInfo>,
                                            Count<IServiceInfo, 1>,
                                            Count<IServiceInfo, 2>,
                                            Reserved<3>,
                                            Reserved<4>,
                                            Reserved<5>,
                                            Reserved<6>,
                                            Reserved<7>,
                                            Reserved<8>,
                                            Reserved<9>,
                                            Reserved<10>,
                                            Reserved<11>,
                                            Reserved<12>,
                                            Reserved<13>,
                                            Reserved<14>,
                                            Reserved<15>,
                                            Reserved<16>,
                                            Reserved<17>,
                                            Reserved<18>,
                                            Reserved<19>,
                                            Text<IServiceInfo, 20>,
                                            Reserved<21>,
                                            Text<IServiceInfo, 22>,
                                            Reserved<23>,
                                            Reserved<24>,
                                            Reserved<25>,
                                            Reserved<26>,
                                            Reserved<27>,
                                            Reserved<28>,
                                            Text<IServiceInfo, 29>,
                                            Reserved<30>,
                                            Text<IServiceInfo, 31>};
const ILogVtbl kLogTable = {Query<ILog>, Count<ILog, 1>, Count<ILog, 2>, Text<ILog, 3>};

// The three IUnknown operations through C++, on an object whose C table begins with them.
template <typename Interface>
void ExpectUnknownPositions(Interface* object) {
  GUID iid = {};
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(reinterpret_cast<const quorbelix::GUID*>(&iid), &out),
            kQueryAnswer);
  ExpectArrival(0, object, &iid, &out);
  EXPECT_EQ(object->AddRef(), 41u);
  ExpectArrival(1, object);
  EXPECT_EQ(object->Release(), 42u);
  ExpectArrival(2, object);
}

const QuorbelixChar* const kText = quorbelix::LOG_SERVICE_ID;

// The object as the other side receives it: through a pointer the optimiser cannot follow, since
// one language's declaration describes memory the other language's declaration laid out. The
// fence keeps the C side's stores before it: read through the other type, the table pointer could
// otherwise be loaded before it was stored (GCC did so once GUID became the system's own).
template <typename Interface, typename Object>
Interface* Across(Object* object) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  void* volatile crossing = object;
  return static_cast<Interface*>(crossing);
}

TEST(PublicHeadersTest, HostCallsThroughCxxArriveAtTheCTablesPositions) {
  IHost c = {&kHostTable};
  auto* host = Across<quorbelix::IHost>(&c);
  ExpectUnknownPositions(host);
  quorbelix::IUnknown* service = nullptr;
  host->GetService(kText, &service);
  ExpectArrival(8, &c, kText, &service);
  EXPECT_EQ(host->HasService(kText), 0x5A);
  ExpectArrival(11, &c, kText);
  const struct {
    int position;
    decltype(&quorbelix::IHost::Reserved3) call;
  } reserved[] = {{3, &quorbelix::IHost::Reserved3},  {4, &quorbelix::IHost::Reserved4},
                  {5, &quorbelix::IHost::Reserved5},  {6, &quorbelix::IHost::Reserved6},
                  {7, &quorbelix::IHost::Reserved7},  {9, &quorbelix::IHost::Reserved9},
                  {10, &quorbelix::IHost::Reserved10}};
  for (const auto& slot : reserved) {
    SCOPED_TRACE(slot.position);
    (host->*slot.call)();
    ExpectArrival(slot.position, &c);
  }
}

TEST(PublicHeadersTest, PluginInfoCallsThroughCxxArriveAtTheCTablesPositions) {
  IPluginInfo c = {&kPluginInfoTable};
  auto* info = Across<quorbelix::IPluginInfo>(&c);
  quorbelix::IServiceInfo* record = nullptr;
  info->AddService(kText, &record);
  ExpectArrival(3, &c, kText, &record);
  using quorbelix::IPluginInfo;
  const struct {
    int position;
    decltype(&IPluginInfo::SetAuthor) call;
  } texts[] = {{17, &IPluginInfo::SetAuthor},      {18, &IPluginInfo::SetDescription},
               {20, &IPluginInfo::SetPluginId},    {22, &IPluginInfo::SetName},
               {24, &IPluginInfo::SetVersionText}, {25, &IPluginInfo::SetVersion}};
  for (const auto& slot : texts) {
    SCOPED_TRACE(slot.position);
    (info->*slot.call)(kText);
    ExpectArrival(slot.position, &c, kText);
  }
  const struct {
    int position;
    decltype(&IPluginInfo::Reserved0) call;
  } reserved[] = {{0, &IPluginInfo::Reserved0},   {1, &IPluginInfo::Reserved1},
                  {2, &IPluginInfo::Reserved2},   {4, &IPluginInfo::Reserved4},
                  {5, &IPluginInfo::Reserved5},   {6, &IPluginInfo::Reserved6},
                  {7, &IPluginInfo::Reserved7},   {8, &IPluginInfo::Reserved8},
                  {9, &IPluginInfo::Reserved9},   {10, &IPluginInfo::Reserved10},
                  {11, &IPluginInfo::Reserved11}, {12, &IPluginInfo::Reserved12},
                  {13, &IPluginInfo::Reserved13}, {14, &IPluginInfo::Reserved14},
                  {15, &IPluginInfo::Reserved15}, {16, &IPluginInfo::Reserved16},
                  {19, &IPluginInfo::Reserved19}, {21, &IPluginInfo::Reserved21},
                  {23, &IPluginInfo::Reserved23}};
  for (const auto& slot : reserved) {
    SCOPED_TRACE(slot.position);
    (info->*slot.call)();
    ExpectArrival(slot.position, &c);
  }
}

TEST(PublicHeadersTest, ServiceInfoCallsThroughCxxArriveAtTheCTablesPositions) {
  IServiceInfo c = {&kServiceInfoTable};
  auto* record = Across<quorbelix::IServiceInfo>(&c);
  ExpectUnknownPositions(record);
  using quorbelix::IServiceInfo;
  const struct {
    int position;
    decltype(&IServiceInfo::SetAuthor) call;
  } texts[] = {{20, &IServiceInfo::SetAuthor},
               {22, &IServiceInfo::SetDescription},
               {29, &IServiceInfo::SetInterfaceName},
               {31, &IServiceInfo::SetVersion}};
  for (const auto& slot : texts) {
    SCOPED_TRACE(slot.position);
    (record->*slot.call)(kText);
    ExpectArrival(slot.position, &c, kText);
  }
  const struct {
    int position;
    decltype(&IServiceInfo::Reserved3) call;
  } reserved[] = {{3, &IServiceInfo::Reserved3},   {4, &IServiceInfo::Reserved4},
                  {5, &IServiceInfo::Reserved5},   {6, &IServiceInfo::Reserved6},
                  {7, &IServiceInfo::Reserved7},   {8, &IServiceInfo::Reserved8},
                  {9, &IServiceInfo::Reserved9},   {10, &IServiceInfo::Reserved10},
                  {11, &IServiceInfo::Reserved11}, {12, &IServiceInfo::Reserved12},
                  {13, &IServiceInfo::Reserved13}, {14, &IServiceInfo::Reserved14},
                  {15, &IServiceInfo::Reserved15}, {16, &IServiceInfo::Reserved16},
                  {17, &IServiceInfo::Reserved17}, {18, &IServiceInfo::Reserved18},
                  {19, &IServiceInfo::Reserved19}, {21, &IServiceInfo::Reserved21},
                  {23, &IServiceInfo::Reserved23}, {24, &IServiceInfo::Reserved24},
                  {25, &IServiceInfo::Reserved25}, {26, &IServiceInfo::Reserved26},
                  {27, &IServiceInfo::Reserved27}, {28, &IServiceInfo::Reserved28},
                  {30, &IServiceInfo::Reserved30}};
  for (const auto& slot : reserved) {
    SCOPED_TRACE(slot.position);
    (record->*slot.call)();
    ExpectArrival(slot.position, &c);
  }
}

TEST(PublicHeadersTest, LogCallsThroughCxxArriveAtTheCTablesPositions) {
  ILog c = {&kLogTable};
  auto* log = Across<quorbelix::ILog>(&c);
  ExpectUnknownPositions(log);
  log->Write(kText);
  ExpectArrival(3, &c, kText);
}

// A service object in C++, as the plugin has one, called through the C table.
class RecordingSortService final : public quorbelix::ISortService {
 public:
  quorbelix::HRESULT QUORBELIX_CALL QueryInterface(const quorbelix::GUID* iid,
                                                   void** out) override {
    Arrive(0, this, iid, out);
    return kQueryAnswer;
  }
  std::uint32_t QUORBELIX_CALL AddRef() override {
    Arrive(1, this);
    return 41;
  }
  std::uint32_t QUORBELIX_CALL Release() override {
    Arrive(2, this);
    return 42;
  }
  void QUORBELIX_CALL Sort(std::int32_t* values, std::int32_t count) override {
    Arrive(3, this, values, reinterpret_cast<const void*>(static_cast<std::intptr_t>(count)));
  }
  const QuorbelixChar* QUORBELIX_CALL Acknowledge(void* value) override {
    Arrive(4, this, value);
    return kText;
  }
};

TEST(PublicHeadersTest, ServiceCallsThroughCArriveAtTheCxxTablesPositions) {
  RecordingSortService object;
  auto* c = Across<ISortService>(static_cast<quorbelix::ISortService*>(&object));
  GUID iid = {};
  void* out = nullptr;
  EXPECT_EQ(c->lpVtbl->QueryInterface(c, &iid, &out), kQueryAnswer);
  ExpectArrival(0, c, &iid, &out);
  EXPECT_EQ(c->lpVtbl->AddRef(c), 41u);
  ExpectArrival(1, c);
  EXPECT_EQ(c->lpVtbl->Release(c), 42u);
  ExpectArrival(2, c);
  std::int32_t values[3] = {3, 1, 2};
  c->lpVtbl->Sort(c, values, -7);
  ExpectArrival(3, c, values, reinterpret_cast<const void*>(std::intptr_t{-7}));
  EXPECT_EQ(c->lpVtbl->Acknowledge(c, &iid), kText);
  ExpectArrival(4, c, &iid);
}

std::u16string Units(const QuorbelixChar* text) {
  std::u16string units;
  while (*text != 0) units.push_back(static_cast<char16_t>(*text++));
  return units;
}

std::u16string Widened(const char* text) {
  std::u16string units;
  while (*text != 0) units.push_back(static_cast<unsigned char>(*text++));
  return units;
}

TEST(PublicHeadersTest, IdentifiersAreTheContractsInBothLanguages) {
  using quorbelix::validator::kLogInterfaceId;
  using quorbelix::validator::kSortServiceInterfaceId;
  EXPECT_EQ(std::memcmp(&IID_ISortService, kSortServiceInterfaceId, 16), 0);
  EXPECT_EQ(std::memcmp(&quorbelix::IID_ISortService, kSortServiceInterfaceId, 16), 0);
  EXPECT_EQ(std::memcmp(&IID_ILog, kLogInterfaceId, 16), 0);
  EXPECT_EQ(std::memcmp(&quorbelix::IID_ILog, kLogInterfaceId, 16), 0);

  EXPECT_STREQ(QUORBELIX_SORT_SERVICE_ID, quorbelix::validator::kSortServiceId);
  EXPECT_EQ(Units(quorbelix::SORT_SERVICE_ID), Widened(quorbelix::validator::kSortServiceId));
  EXPECT_EQ(Widened(QUORBELIX_LOG_SERVICE_ID), quorbelix::validator::kLogServiceId);
  EXPECT_EQ(Units(quorbelix::LOG_SERVICE_ID), quorbelix::validator::kLogServiceId);
  EXPECT_EQ(Units(QUORBELIX_TEXT(QUORBELIX_LOG_SERVICE_ID)), quorbelix::validator::kLogServiceId);
  EXPECT_STREQ(QUORBELIX_PLUGIN_ID, "{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}");
  EXPECT_EQ(Units(quorbelix::PLUGIN_ID), u"{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}");
}

}  // namespace
