// host/export_spelling.h: the names a library exports in place of the ones a host looks for.
#include "host/export_spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbelix::host {
namespace {

struct SpellingCase {
  const char* exported;
  const char* found;  // what FindOtherSpelling answers for "InitializePlugin"
};

TEST(ExportSpellingTest, FindsDecoratedAndOtherCaseNamesOnly) {
  const SpellingCase cases[] = {
      {"InitializePlugin@4", "InitializePlugin@4"},    // MinGW's __stdcall
      {"_InitializePlugin@4", "_InitializePlugin@4"},  // MSVC's __stdcall
      {"_InitializePlugin", "_InitializePlugin"},      // a C function on 32-bit Windows
      {"initializeplugin", "initializeplugin"},
      {"INITIALIZEPLUGIN@4", "INITIALIZEPLUGIN@4"},
      {"InitializePlugin", ""},  // the name itself is not another spelling
      {"InitializePlugin@", ""},
      {"InitializePlugin@4x", ""},
      {"__InitializePlugin", ""},
      {"InitializePlugins", ""},
      {"UninitializePlugin@4", ""},
      {"", ""},
  };
  for (const SpellingCase& spelling : cases) {
    SCOPED_TRACE(spelling.exported);
    EXPECT_EQ(FindOtherSpelling("InitializePlugin", {"GetCppObject", spelling.exported}),
              spelling.found);
  }
}

TEST(ExportSpellingTest, NotesEachKindOnceWithWhatToDo) {
  EXPECT_EQ(OtherSpellingsNote({"InitializePlugin", "GetCppObject"},
                               {"_GetCppObject@4", "InitializePlugin@4", "ServiceStart"}),
            "; the library exports 'InitializePlugin@4' and '_GetCppObject@4' instead, decorated "
            "names: export the plain names, with a module-definition file (.def) or MinGW's "
            "-Wl,--kill-at (docs/writing-a-plugin.md)");
  EXPECT_EQ(OtherSpellingsNote({"ServiceStop"}, {"servicestop"}),
            "; the library exports 'servicestop' instead, in another letter case: names are found "
            "exactly as written, case included");
  EXPECT_EQ(OtherSpellingsNote({"ServiceStop"}, {"ServiceStart"}), "");
  EXPECT_EQ(OtherSpellingsNote({}, {"InitializePlugin@4"}), "");
}

}  // namespace
}  // namespace quorbelix::host
