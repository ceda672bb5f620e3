// The host as the checker's sort service objects see it: an IHost that stands in front of the
// held host and passes every call on, noting for the Sort running on this thread what the host
// answered (HasService's byte, whether GetService and QueryInterface filled their slots, how many
// lines Write took). The log service object and ILog it hands on stand in front of the host's in
// the same way. The report itself is the sort service's own, unchanged.
//
// Ownership: the stand-in host lends the held host, taking no reference; each stand-in log
// service object or ILog carries the reference the host gave with it and frees itself when that
// reference is released.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_check {

// What one Sort saw of the host. [one thread]
struct HostObservation {
  bool hasServiceCalled = false;
  bool hasService = false;
  bool gotService = false;
  bool gotLog = false;
  int lines = 0;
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

}  // namespace quorbelix::host_check
