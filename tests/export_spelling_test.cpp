// hosting/export_spelling.h: the names a library exports in place of the ones a host looks for.
#include "hosting/export_spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbelix::hosting {
namespace {

struct SpellingCase {
  const char* exported;
  const char* found;  // what FindOtherSpelling answers for "InitializePlugin"
};

TEST(ExportSpellingTest, FindsDecoratedCppAndOtherCaseNamesOnly) {
  const SpellingCase cases[] = {
      {"InitializePlugin@4", "InitializePlugin@4"},    // MinGW's __stdcall
      {"_InitializePlugin@4", "_InitializePlugin@4"},  // MSVC's __stdcall
      {"_InitializePlugin", "_InitializePlugin"},      // a C function on 32-bit Windows
      {"initializeplugin", "initializeplugin"},
      {"INITIALIZEPLUGIN@4", "INITIALIZEPLUGIN@4"},
      // C++ names: GCC's and Clang's, at namespace scope, in a namespace, with MinGW's @N, behind
      // a second underscore; MSVC's, at namespace scope and in a namespace.
      {"_Z16InitializePluginPN9quorbelix5IHostE", "_Z16InitializePluginPN9quorbelix5IHostE"},
      {"_ZN7example16InitializePluginEPv", "_ZN7example16InitializePluginEPv"},
      {"_ZNK7example6Plugin16InitializePluginEv", "_ZNK7example6Plugin16InitializePluginEv"},
      {"_Z16InitializePluginPv@4", "_Z16InitializePluginPv@4"},
      {"__Z16InitializePluginPv", "__Z16InitializePluginPv"},
      {"?InitializePlugin@@YGXPAVIHost@quorbelix@@@Z",
       "?InitializePlugin@@YGXPAVIHost@quorbelix@@@Z"},
      {"?InitializePlugin@example@@YGXPAX@Z", "?InitializePlugin@example@@YGXPAX@Z"},
      {"InitializePlugin", ""},  // the name itself is not another spelling
      {"InitializePlugin@", ""},
      {"InitializePlugin@4x", ""},
      {"__InitializePlugin", ""},
      {"InitializePlugins", ""},
      {"UninitializePlugin@4", ""},
      {"", ""},
      // Not C++ names of it: another name, a name the function's is only the start of, a name in
      // a scope of that name, lengths that overrun the name or overflow, the text alone.
      {"_Z18UninitializePluginPv", ""},
      {"_Z17InitializePluginsPv", ""},
      {"_Z15InitializePlugiPv", ""},
      {"_ZN16InitializePlugin3RunEv", ""},
      {"_Z99InitializePlugin", ""},
      {"_Z99999999999999999999999999InitializePlugin", ""},
      {"_Z", ""},
      {"_ZN", ""},
      {"_ZL16InitializePluginPv", ""},
      {"??InitializePlugin@@YGXPAX@Z", ""},
      {"?InitializePlugin", ""},
      {"?InitializePlugins@@YGXPAX@Z", ""},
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
  EXPECT_EQ(
      OtherSpellingsNote({"InitializePlugin", "GetCppObject", "ServiceStop"},
                         {"_Z16InitializePluginPN9quorbelix5IHostE@4",
                          "?GetCppObject@@YGPAVISortService@quorbelix@@PBD@Z", "ServiceStop@4"}),
      "; the library exports 'ServiceStop@4' instead, a decorated name: export the plain "
      "names, with a module-definition file (.def) or MinGW's -Wl,--kill-at "
      "(docs/writing-a-plugin.md); the library exports "
      "'_Z16InitializePluginPN9quorbelix5IHostE@4' and "
      "'?GetCppObject@@YGPAVISortService@quorbelix@@PBD@Z' instead, C++ names: declare the "
      "six extern \"C\" (docs/writing-a-plugin.md)");
  EXPECT_EQ(OtherSpellingsNote({"ServiceStop"}, {"ServiceStart"}), "");
  EXPECT_EQ(OtherSpellingsNote({}, {"InitializePlugin@4"}), "");
}

TEST(ExportSpellingTest, NamesDecoratedAndCppNamesBesidePlainOnes) {
  const std::vector<std::string> wanted = {"InitializePlugin", "GetCppObject"};
  // __declspec(dllexport) and a module-definition file: each function under both names.
  EXPECT_EQ(SpellingsBesideNote(wanted, {"InitializePlugin", "InitializePlugin@4", "GetCppObject",
                                         "_Z12GetCppObjectPKc"}),
            "the library also exports 'InitializePlugin@4' beside InitializePlugin, "
            "'_Z12GetCppObjectPKc' beside GetCppObject: a host looks for the plain names alone; "
            "export each function once, by its plain name (a function marked "
            "__declspec(dllexport) and listed in a module-definition file leaves under both)");
  // Another spelling without the plain name is a missing export (OtherSpellingsNote), not this;
  // a name in another letter case, or of another function, is no spelling of the six.
  EXPECT_EQ(SpellingsBesideNote(wanted, {"InitializePlugin@4", "GetCppObject", "getcppobject",
                                         "GetCppObjects@4", "Helper@8"}),
            "");
  EXPECT_EQ(SpellingsBesideNote(wanted, {}), "");
}

}  // namespace
}  // namespace quorbelix::hosting
