// messages_test.cc — every message the macros report is documented and has a test that shows it.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "lib/entry_points.h"

namespace corvel {
namespace {

enum class CheckedBy { ui, layout, core };

struct MessageRow {
  const char* table;
  const char* name;
  CheckedBy checked_by;
  std::string_view text;
};

// One table's rows; each table file undefines CORVEL_MESSAGE, so each include defines it anew.
#define CORVEL_MESSAGE_ROW(name, checked_by, text) {kTable, #name, CheckedBy::checked_by, text},
const std::vector<MessageRow>& all_messages() {
  static const std::vector<MessageRow> rows = [] {
    std::vector<MessageRow> out;
    auto add = [&out](std::initializer_list<MessageRow> rows) {
      out.insert(out.end(), rows.begin(), rows.end());
    };
    // Each table is named by its folder; EveryMessageTableIsRead holds this list to the folders.
    {
      constexpr const char* kTable = "ule";
#define CORVEL_MESSAGE CORVEL_MESSAGE_ROW
      add({
#include "ule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "varule";
#define CORVEL_MESSAGE CORVEL_MESSAGE_ROW
      add({
#include "varule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "make_ule";
#define CORVEL_MESSAGE CORVEL_MESSAGE_ROW
      add({
#include "make_ule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "make_varule";
#define CORVEL_MESSAGE CORVEL_MESSAGE_ROW
      add({
#include "make_varule/messages.def"
      });
    }
    {
      constexpr const char* kTable = "utils";
#define CORVEL_MESSAGE CORVEL_MESSAGE_ROW
      add({
#include "utils/messages.def"
      });
    }
    return out;
  }();
  return rows;
}
#undef CORVEL_MESSAGE_ROW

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

TEST(MessagesTest, EveryMessageTableIsRead) {
  // A table this test does not include would go unchecked: every messages.def of the core,
  // each macro's generator folder (its name in lower case) among them, is one it reads.
  std::set<std::string> read;
  for (const MessageRow& row : all_messages()) read.insert(row.table);
  std::set<std::string> tables;
  for (const auto& entry : std::filesystem::directory_iterator(repo() / "corvel-derive/core")) {
    if (std::filesystem::exists(entry.path() / "messages.def")) {
      tables.insert(entry.path().filename().string());
    }
  }
  for (const lib::MacroInfo& m : lib::kMacros) {
    std::string folder(m.name);
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(tables.count(folder))
        << m.name << ": no corvel-derive/core/" << folder << "/messages.def";
  }
  EXPECT_EQ(read, tables) << "add a block for each table to all_messages()";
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
