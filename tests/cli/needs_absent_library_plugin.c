/* A plugin library that imports absent_helper, which is not where the loader looks: it cannot be
 * loaded, and the message must name the library it lacks. */
#include "quorbelix/quorbelix.h"

void absent_helper(void);

void QUORBELIX_CALL InitializePlugin(IHost* host) {
  (void)host;
  absent_helper();
}
