// The plugin, loaded by path with its exports found by name, and a recording host to hand it.
// Every test ends with the host's references balanced and the plugin holding no host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosting/plugin_library.h"
#include "text_formats/utf8.h"
#include "validator/recording_host.h"
#include "validator/sort_service_object.h"

namespace quorbelix::testing {

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(library_.Load(hosting::PluginLibrary::DefaultPath(), &error),
              hosting::LoadOutcome::kLoaded)
        << error;
  }

  void TearDown() override {
    // The library stays loaded between tests of one process: leave it holding no host.
    if (library_.exports().UninitializePlugin != nullptr) plugin().UninitializePlugin(nullptr);
    EXPECT_EQ(host_.ReferenceImbalance(), "");
  }

  const hosting::PluginExports& plugin() const { return library_.exports(); }

  // A new sort service object, with the first reference taken.
  validator::SortServiceObject NewService() {
    void* object = plugin().GetCppObject("{4208E4A4-F017-495a-81AA-D650DA613F02}");
    EXPECT_NE(object, nullptr);
    validator::SortServiceObject service(object);
    if (object != nullptr) {
      EXPECT_EQ(service.AddRef(), 1u);
    }
    return service;
  }

  // The calls the plugin made, one line each, for comparing and for printing on failure.
  static std::vector<std::string> CallLines(const validator::RecordingHost& recorder) {
    std::vector<std::string> lines;
    for (const validator::RecordedCall& call : recorder.Calls())
      lines.push_back(validator::DescribeCall(call));
    return lines;
  }

  static std::vector<std::string> Utf8Lines(const std::vector<std::u16string>& lines) {
    std::vector<std::string> utf8;
    for (const std::u16string& line : lines) utf8.push_back(text_formats::Utf8FromUtf16(line));
    return utf8;
  }

  hosting::PluginLibrary library_;
  validator::RecordingHost host_;
};

}  // namespace quorbelix::testing
