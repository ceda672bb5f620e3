// hanging_host PLUGIN: a host on the hosting library that loads the plugin and then never ends, as
// a host stuck in its own work would: what the time-out of quorbelix_add_host_checks() is for.
#include <chrono>
#include <thread>

#include "quorbelix/hosting.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  quorbelix::hosting::Host host;
  const quorbelix::hosting::Loaded loaded = quorbelix::hosting::Load(argv[1], host);
  if (!loaded.plugin) return 3;
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
