// messages_test.cc — every message the macros report is documented and has a test that shows it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace corvel {
namespace {

enum class CheckedBy { ui, layout, core };

struct MessageRow {
  const char* table;
  const char* name;
  CheckedBy checked_by;
  std::string_view text;
};

#define CORVEL_MESSAGE(name, checked_by, text) {kTable, #name, CheckedBy::checked_by, text},
const std::vector<MessageRow>& all_messages() {
  static const std::vector<MessageRow> rows = [] {
    std::vector<MessageRow> out;
    auto add = [&out](std::initializer_list<MessageRow> rows) {
      out.insert(out.end(), rows.begin(), rows.end());
    };
    {
      constexpr const char* kTable = "ule";
      add({
#include "ule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "varule";
      add({
#include "varule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "make_ule";
      add({
#include "make_ule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "make_varule";
      add({
#include "make_varule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "utils";
      add({
#include "utils/messages.def"
      });
    }
    return out;
  }();
  return rows;
}
#undef CORVEL_MESSAGE

const std::filesystem::path& repo() {
  static const std::filesystem::path root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  return root;
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first fixed part of a message that says something: the text between two holes (or the
// ends), cut at its first ": " or line break, that is at least ten characters long. That much
// is what the docs quote and what a test pins; the rest may be abbreviated there.
std::string_view head(std::string_view text) {
  while (!text.empty()) {
    const std::size_t hole = text.find("{}");
    std::string_view part = text.substr(0, hole);
    part = part.substr(0, std::min(part.find(": "), part.find('\n')));
    if (part.size() >= 10 || hole == std::string_view::npos) return part;
    text.remove_prefix(hole + 2);
  }
  return text;
}

// Rust source quotes the docs' text; a doc table writes "#[" in backticks as is.
std::string docs() { return read(repo() / "corvel-derive/src/lib.rs"); }

std::string all_of(const std::filesystem::path& dir, std::string_view extension) {
  std::string out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() == extension) out += read(entry.path());
  }
  return out;
}

TEST(MessagesTest, EveryMessageIsDocumented) {
  const std::string text = docs();
  ASSERT_FALSE(text.empty()) << "cannot read the macro docs under " << repo();
  for (const MessageRow& row : all_messages()) {
    const std::string_view fixed = head(row.text);
    EXPECT_GE(fixed.size(), 10u) << row.table << "::" << row.name << ": too little fixed text";
    // A message no input reaches is documented where it is returned, not to users.
    if (row.checked_by == CheckedBy::core) continue;
    EXPECT_NE(text.find(fixed), std::string::npos)
        << row.table << "::" << row.name << " is not in the macro docs: " << fixed;
  }
}

TEST(MessagesTest, EveryReachableMessageHasACase) {
  const std::string ui = all_of(repo() / "tests/ui/cases", ".stderr");
  const std::string layout = read(repo() / "tests/layout/run.sh");
  ASSERT_FALSE(ui.empty());
  for (const MessageRow& row : all_messages()) {
    const std::string_view fixed = head(row.text);
    switch (row.checked_by) {
      case CheckedBy::ui:
        EXPECT_NE(ui.find(fixed), std::string::npos)
            << row.table << "::" << row.name << " has no compile-fail case: " << fixed;
        break;
      case CheckedBy::layout:
        EXPECT_NE(layout.find(fixed), std::string::npos)
            << row.table << "::" << row.name << " has no layout case: " << fixed;
        break;
      case CheckedBy::core: break;
    }
  }
}

}  // namespace
}  // namespace corvel
