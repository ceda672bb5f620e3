// The raw object of an owning pointer, taken as a host may and as it may not: compiled by
// tests/hosting/compile_refusals.cmake as it is, which must compile, and once with each REFUSED_*
// macro defined, which must not. On a temporary owner the object is released at the end of the
// expression, before the raw pointer could be used.
#include <utility>

#include "quorbelix/hosting.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  quorbelix::hosting::Host host;
  const quorbelix::hosting::Loaded loaded = quorbelix::hosting::Load(argv[1], host);
  quorbelix::hosting::SortService service = loaded.plugin.CreateSortService();
  quorbelix::ISortService* raw = service.get();
#if defined(REFUSED_FROM_CREATE)
  raw = loaded.plugin.CreateSortService().get();
#elif defined(REFUSED_FROM_QUERY)
  raw = service.QuerySortService().get();
#elif defined(REFUSED_FROM_MOVED)
  raw = std::move(service).get();
#endif
  return raw != nullptr ? 0 : 1;
}
