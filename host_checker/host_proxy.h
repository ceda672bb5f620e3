// The host as the checker's sort service objects see it: an IHost that stands in front of the
// held host and passes every call on, noting for the Sort running on this thread what the host
// answered (HasService's byte, whether GetService and QueryInterface filled their slots and with
// a reference, how many lines Write took). The log service object and ILog it hands on stand in
// front of the host's in the same way. The report itself is the sort service's own, unchanged.
//
// Whether a pointer came with a reference is seen from the object's own AddRef and Release: two
// references taken and one given back tell its count, when the answers step by one; answers that
// never change tell nothing. A count of 0 means none came; the checker then keeps the reference
// it took to look, in place of the one due, so that the plugin's Release gives back what was
// taken and the object is not freed under the report.
//
// Ownership: the stand-in host lends the held host, taking no reference; each stand-in log
// service object or ILog carries the reference the host gave with it and frees itself when that
// reference is released.
#pragma once

#include <string>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {

// What one Sort saw of the host. [one thread]
struct HostObservation {
  bool hasServiceCalled = false;
  bool hasService = false;
  bool gotService = false;
  bool gotLog = false;
  int lines = 0;
  // The hand-outs whose objects' AddRef and Release answers counted ("GetService(log service),
  // QueryInterface(IID_ILog) on the log service"), and what was seen of each that came without a
  // reference.
  std::string counted;
  std::string withoutReference;
};

// Notes the host's answers in `observation` for the calls this thread makes while it lives.
class ObservedCalls {
 public:
  explicit ObservedCalls(HostObservation* observation);
  ~ObservedCalls();
  ObservedCalls(const ObservedCalls&) = delete;
  ObservedCalls& operator=(const ObservedCalls&) = delete;

 private:
  HostObservation* previous_;
};

// The stand-in for the held host, or null when no host is held: the sort service objects' source
// of their host. [any thread]
IHost* ObservedHost();

}  // namespace quorbelix::host_checker
