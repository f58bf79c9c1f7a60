// abi_test.cc — the C ABI: wire round trips, malformed wire data, hostile sizes and depths.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "abi/corvel_core.h"
#include "abi/wire.h"
#include "lib/entry_points.h"
#include "support/golden.h"
#include "syntax/debug_print.h"
#include "syntax/int_suffix.h"
#include "syntax/keywords.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/printer.h"
#include "syntax/punct.h"

namespace corvel {
namespace {

using syntax::Delimiter;
using syntax::TokenStream;

// A wire stream built by hand, as the bridge would send it.
struct Wire {
  std::vector<CvToken> tokens;
  std::string text;

  void add(uint8_t kind, std::string_view t, uint8_t flags = 0, uint8_t delim = 0,
           uint32_t span = 0) {
    CvToken w{};
    w.kind = kind;
    w.flags = flags;
    w.delimiter = delim;
    w.span = span;
    w.text_offset = static_cast<uint32_t>(text.size());
    w.text_len = static_cast<uint32_t>(t.size());
    text += t;
    tokens.push_back(w);
  }
  CvTokenStream view() const {
    return CvTokenStream{tokens.data(), tokens.size(), text.data(), text.size()};
  }
};

Wire from_tokens(const TokenStream& t) {
  abi::EncodedStream e = abi::encode(t);
  return Wire{e.tokens, e.text};
}

// Puts a split output back together as the host does: each PIECE record takes the content of
// the next parenthesised run of the merged text, whose tokens carry the call-site span.
Wire rebuild(const CvTokenStream& s, std::string_view merged) {
  abi::EncodedStream lexed = abi::encode(testing::lex_or_die(merged));
  std::vector<std::pair<size_t, size_t>> runs;  // record ranges of each run's content
  for (size_t k = 0, depth = 0; k < lexed.tokens.size(); ++k) {
    if (lexed.tokens[k].kind == CV_TOKEN_OPEN && depth++ == 0) runs.push_back({k + 1, k + 1});
    if (lexed.tokens[k].kind == CV_TOKEN_CLOSE && --depth == 0) runs.back().second = k;
  }
  Wire out;
  size_t next_run = 0;
  for (size_t k = 0; k < s.token_count; ++k) {
    const CvToken& w = s.tokens[k];
    if (w.kind != CV_TOKEN_PIECE) {
      out.add(w.kind, std::string_view(s.text + w.text_offset, w.text_len), w.flags, w.delimiter,
              w.span);
      continue;
    }
    EXPECT_LT(next_run, runs.size()) << "a PIECE record without a run";
    if (next_run >= runs.size()) break;
    for (size_t r = runs[next_run].first; r < runs[next_run].second; ++r) {
      const CvToken& l = lexed.tokens[r];
      out.add(l.kind, std::string_view(lexed.text).substr(l.text_offset, l.text_len),
              l.flags & CV_FLAG_JOINT, l.delimiter, 0);
    }
    ++next_run;
  }
  EXPECT_EQ(next_run, runs.size()) << "runs of the merged text no record places";
  return out;
}

// `t` with every token at the call site, as generated tokens are.
TokenStream at_call_site(TokenStream t) {
  for (uint32_t i = 0; i < t.size(); ++i) t[i].span = syntax::kCallSite;
  return t;
}

// The records of `w` as comparable text: kind, delimiter, joint flag, span and text of each
// (the host takes a group's span from its OPEN record alone).
std::string records_of(const Wire& w) {
  std::string out;
  for (const CvToken& t : w.tokens) {
    uint32_t span = t.kind == CV_TOKEN_CLOSE ? 0 : t.span;
    out += std::to_string(t.kind) + "/" + std::to_string(t.delimiter) + "/" +
           std::to_string(t.flags & CV_FLAG_JOINT) + "/" + std::to_string(span) + " " +
           w.text.substr(t.text_offset, t.text_len) + "\n";
  }
  return out;
}

// Runs a macro through the C entry point and returns its output as text.
std::string run_c(uint32_t macro, const Wire* arg, const Wire& item) {
  CvTokenStream a = arg != nullptr ? arg->view() : CvTokenStream{nullptr, 0, nullptr, 0};
  CvTokenStream i = item.view();
  CvOutput* out = corvel_core__expand(macro, &a, &i);
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return {};
  CvTokenStream s = corvel_core__Output__stream(out);
  CvText merged = corvel_core__Output__merged(out);
  Wire copy = rebuild(s, std::string_view(merged.text, merged.len));
  corvel_core__Output__drop(out);
  auto decoded = abi::decode(copy.view());
  EXPECT_TRUE(decoded.ok());
  return decoded.ok() ? syntax::print_tokens(decoded.value()) : std::string();
}

TEST(Wire, RoundTripKeepsEveryTokenShape) {
  // Joint chains, nested groups, suffixed/raw/byte literals, raw and non-ASCII identifiers,
  // lifetimes.
  TokenStream t = testing::lex_or_die(
      "a :: b -> c => 'x r#type ünïcode 1u8 0x1f_u32 1.5e3f64 r#\"raw\"# b\"by\" 'c' "
      "{ ( [ ] ) } ..= <<= ");
  Wire wire = from_tokens(t);
  auto back = abi::decode(wire.view());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(syntax::dump_tokens(back.value()), syntax::dump_tokens(t));
}

TEST(HostStream, MergedTextAndRecordsGiveBackEveryToken) {
  // Each source is lexed, its tokens given spans (call site, or a span of the user's for the
  // tokens listed), split and put back together: the result must be the encoded stream,
  // token for token, joint flags and spans included.
  struct Case {
    const char* source;
    std::vector<uint32_t> user;  // token indexes with a span of the user's
  };
  const Case cases[] = {
      {"impl :: a :: B for C { fn f (& self) -> u8 { 1u8 } }", {}},
      {"impl :: a :: B for C { fn f (& self) -> u8 { 1u8 } }", {6, 15}},
      // Joint operators before a user's token, before a group, before a quote.
      {"a :: b ::< c >> = 3 ; x =>", {2, 9}},
      {"& 'a T & 'static str '_", {}},
      {"& 'a T", {1}},
      // Pairs that would lex otherwise, and forms only the host builds exactly.
      {"a / / b / * c # # d # [x] # ! [y] r#type ünïcode \"é\" \"tab\\tq\\\"\" 0x1f 1.5 -1 "
       "'c' b\"b\" 7 1_000usize \"plain text\"",
       {}},
      {"{ ( [ ] ) } ( a ) [ b ] { c }", {9}},
  };
  std::vector<TokenStream> streams;
  for (const Case& c : cases) {
    TokenStream t = at_call_site(testing::lex_or_die(c.source));
    for (uint32_t i : c.user) t[i].span = 100 + i;
    streams.push_back(t);
  }
  // Joint pairs that lex as something else (a comment, a reserved `##`, a lifetime), which
  // no source text gives.
  TokenStream pairs;
  for (char first : {'/', '/', '#', '&', '\''}) pairs.push_punct(first, true);
  pairs.push_punct('*', true);
  pairs.push_punct('\'', true);
  pairs.push_ident("a");
  streams.push_back(pairs);
  for (const TokenStream& t : streams) {
    abi::EncodedStream full = abi::encode(t);
    abi::HostStream split = abi::split_for_host(full);
    Wire whole{full.tokens, full.text};
    Wire back = rebuild(CvTokenStream{split.tokens.data(), split.tokens.size(), split.text.data(),
                                      split.text.size()},
                        split.merged);
    EXPECT_EQ(records_of(back), records_of(whole)) << "merged: " << split.merged;
  }
}

TEST(HostStream, OnlyPlainCallSiteTokensAreMerged) {
  TokenStream t =
      at_call_site(testing::lex_or_die("x / / y 'a p q ünïcode \"é\" 1.5 -1 a :: b { c } [ d ]"));
  t[t.size() - 2].span = 7;  // `d`, inside a bracket group
  abi::HostStream split = abi::split_for_host(abi::encode(t));
  // In the text: `x`, the lone `/`s, the lifetime, `- 1` (two tokens here), the path and the
  // brace group; the bracket group is built around `d`.
  EXPECT_EQ(split.merged, "(x / / y 'a p q )(- 1 a :: b { c } )");
  std::string built;
  for (const CvToken& w : split.tokens) {
    built += w.kind == CV_TOKEN_PIECE ? "PIECE" : split.text.substr(w.text_offset, w.text_len);
    built += ' ';
  }
  EXPECT_EQ(built, "PIECE ünïcode \"é\" 1.5 PIECE  d  ");
}

// A run of the merged text costs the host a piece of its own: a short one of identifiers and
// puncts between built tokens is built too, while a run with a literal or a group, or one long
// enough, stays in the text.
TEST(HostStream, ShortRunsOfWordsAndPunctsAreBuilt) {
  struct Case {
    const char* source;
    std::vector<uint32_t> user;  // tokens with a span of their own
    const char* merged;
  };
  const Case cases[] = {
      {"A as corvel :: ule :: B C", {0, 7}, ""},
      {"A :: ule :: B", {0, 1, 2, 5, 6}, ""},
      {"A 0 C", {0, 2}, "(0 )"},
      {"A x ( ) C", {0, 4}, "(x ( ) )"},
      {"A a b c d e f g h C", {0, 9}, "(a b c d e f g h )"},
      {"A a b c d e f g C", {0, 8}, ""},
  };
  for (const Case& c : cases) {
    TokenStream t = at_call_site(testing::lex_or_die(c.source));
    for (uint32_t i : c.user) t[i].span = 100 + i;
    abi::HostStream split = abi::split_for_host(abi::encode(t));
    EXPECT_EQ(split.merged, c.merged) << c.source;
    EXPECT_EQ(abi::to_host(t).merged, c.merged) << c.source;
  }
}

TEST(HostStream, SplitStraightFromTheStreamEqualsSplitOfItsEncoding) {
  // `to_host` skips the encoded form: every record field, the text and the merged text must
  // be those of `split_for_host(encode(...))`, with invisible groups, verbatim tokens and
  // user spans among the plain call-site tokens.
  TokenStream t = at_call_site(testing::lex_or_die(
      "impl :: a :: B for C { fn f (& self) -> u8 { 1u8 } } x / / y 'a r#type ünïcode \"é\" "
      "\"a \\\"quoted\\\" \\\\ message\\n\" \"bad\\q\" 1.5 -1 [ d ] # [x] '_ 'static"));
  for (uint32_t i : {6u, 15u, 30u}) t[i].span = 100 + i;
  t[3].verbatim = true;
  t.open(Delimiter::None);
  t.push_ident("a");
  t.close();
  t.open(Delimiter::None);
  t.push_literal("1");
  t.push_punct('+', false, 7);
  t.push_literal("2");
  t.close();
  t.open(Delimiter::None);
  t[t.size() - 1].none_flatten = true;
  t.push_ident("Vec");
  t.push_punct('<');
  t.push_ident("u8");
  t.push_punct('>');
  t.close();
  t.open(Delimiter::None);
  t.push_punct('\'', true);
  t.push_ident("a");
  t.close();
  auto fields = [](const std::vector<CvToken>& records) {
    std::vector<std::vector<uint32_t>> out;
    out.reserve(records.size());
    for (const CvToken& w : records) {
      out.push_back({w.kind, w.delimiter, w.flags, w.reserved, w.span, w.text_offset, w.text_len});
    }
    return out;
  };
  // A group left open, inside a closed one and around a user's token.
  TokenStream open = at_call_site(testing::lex_or_die("a { b ( c ) d }"));
  open.open(Delimiter::Brace);
  open.push_ident("e", 9);
  open.open(Delimiter::Paren);
  open.push_ident("f");
  for (const TokenStream& s : {t, open, TokenStream()}) {
    abi::HostStream direct = abi::to_host(s);
    abi::HostStream split = abi::split_for_host(abi::encode(s));
    EXPECT_EQ(fields(direct.tokens), fields(split.tokens));
    EXPECT_EQ(direct.text, split.text);
    EXPECT_EQ(direct.merged, split.merged);
  }
}

TEST(Wire, InvisibleGroupsBecomeParensOrVanish) {
  // One token tree: flattened. Several tokens the parser did not judge: parenthesised, so
  // `$e * 3` keeps meaning `(1 + 2) * 3`. Marked flat by the parser: flattened. A lifetime:
  // flattened (parentheses would not parse).
  TokenStream t;
  t.open(Delimiter::None);
  t.push_ident("a");
  t.close();
  t.open(Delimiter::None);
  t.push_literal("1");
  t.push_punct('+');
  t.push_literal("2");
  t.close();
  t.push_punct('*');
  t.open(Delimiter::None);
  t.push_ident("Vec");
  t.push_punct('<');
  t.push_ident("u8");
  t.push_punct('>');
  t.close();
  t[t.size() - 1].none_flatten = true;
  t[t[t.size() - 1].partner].none_flatten = true;
  t.open(Delimiter::None);
  t.push_punct('\'', true);
  t.push_ident("a");
  t.close();
  Wire wire = from_tokens(t);
  auto back = abi::decode(wire.view());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(syntax::print_tokens(back.value()), "a ( 1 + 2 ) * Vec < u8 > 'a");
}

TEST(Wire, MalformedStreamsBecomeCompileErrors) {
  struct Case {
    const char* what;
    Wire wire;
  };
  std::vector<Case> cases;
  {
    Wire w;
    w.add(CV_TOKEN_IDENT, "struct");
    w.tokens.back().text_len = 1000;
    cases.push_back({"text out of bounds", w});
  }
  {
    Wire w;
    w.add(CV_TOKEN_OPEN, "", 0, CV_DELIM_BRACE);
    cases.push_back({"unclosed group", w});
  }
  {
    Wire w;
    w.add(CV_TOKEN_OPEN, "", 0, CV_DELIM_BRACE);
    w.add(CV_TOKEN_CLOSE, "", 0, CV_DELIM_PAREN);
    cases.push_back({"unbalanced group", w});
  }
  {
    Wire w;
    w.add(9, "x");
    cases.push_back({"bad token kind", w});
  }
  {
    Wire w;
    w.add(CV_TOKEN_PUNCT, "ab");
    cases.push_back({"bad punctuation", w});
  }
  {
    Wire w;
    w.add(CV_TOKEN_OPEN, "", 0, 7);
    cases.push_back({"bad delimiter", w});
  }
  for (const Case& c : cases) {
    std::string out = run_c(CV_MACRO_ULE_DERIVE, nullptr, c.wire);
    EXPECT_NE(out.find("malformed token stream"), std::string::npos) << c.what << ": " << out;
    EXPECT_NE(out.find(c.what), std::string::npos) << out;
  }
  Wire item = from_tokens(testing::lex_or_die("struct S;"));
  std::string out = run_c(42, nullptr, item);
  EXPECT_NE(out.find("unknown macro"), std::string::npos) << out;
}

TEST(Abi, HostileDepthAndSizeEndInOutputOrError) {
  // 10,000 nested groups in a field type and an attribute.
  for (const char* where : {"field", "attr"}) {
    TokenStream t;
    if (std::string_view(where) == "attr") {
      t.push_punct('#');
      t.open(Delimiter::Bracket);
      t.push_ident("doc");
    }
    for (int i = 0; i < 10000; ++i) t.open(Delimiter::Paren);
    t.close_all();
    if (std::string_view(where) == "attr") {
      // close_all closed the bracket too: the attribute is complete.
    }
    TokenStream item;
    item.push_ident("struct");
    item.push_ident("S");
    if (std::string_view(where) == "field") {
      item.open(Delimiter::Paren);
      item.append(t);
      item.close();
      item.push_punct(';');
    } else {
      TokenStream with_attr = t;
      with_attr.append(item);
      with_attr.push_punct(';');
      item = with_attr;
    }
    for (const lib::MacroInfo& m : lib::kMacros) {
      Wire arg = from_tokens(testing::lex_or_die("X"));
      std::string out = run_c(static_cast<uint32_t>(m.macro), &arg, from_tokens(item));
      EXPECT_FALSE(out.empty()) << where << " macro " << m.name;
    }
  }
  // A 1,000,000-token attribute on a valid struct.
  TokenStream big;
  big.push_punct('#');
  big.open(Delimiter::Bracket);
  big.push_ident("doc");
  big.open(Delimiter::Paren);
  for (int i = 0; i < 500000; ++i) {
    big.push_ident("a");
    big.push_punct(',');
  }
  big.close();
  big.close();
  big.append(testing::lex_or_die("#[repr(C, packed)] struct S { a: u8 }"));
  std::string out = run_c(CV_MACRO_ULE_DERIVE, nullptr, from_tokens(big));
  EXPECT_NE(out.find("unsafe impl :: corvel :: ule :: ULE for S"), std::string::npos);
}

// The tables (corvel_abi.def, punct.def, keywords.def) each feed several places; these tests
// hold every place to its table.

TEST(Tables, EachMacroIdRunsTheMacroOfItsRowAndNoOtherIdRuns) {
  // Through the C entry point, id k gives what lib::expand gives for row k, and no two rows
  // give the same (every macro names itself in what it writes for this item).
  const std::string item = "struct S;";
  std::vector<std::string> outputs;
  for (const lib::MacroInfo& m : lib::kMacros) {
    const auto id = static_cast<std::uint32_t>(m.macro);
    EXPECT_EQ(id, outputs.size()) << m.name << ": the ids are numbered 0, 1, 2, .. in order";
    Wire arg = from_tokens(testing::lex_or_die("SULE"));
    std::string via_c = run_c(id, &arg, from_tokens(testing::lex_or_die(item)));
    std::string direct = syntax::print_tokens(
        lib::expand(m.macro, testing::lex_or_die("SULE"), testing::lex_or_die(item)));
    EXPECT_EQ(via_c, direct) << m.name;
    for (const std::string& other : outputs) EXPECT_NE(via_c, other) << m.name;
    outputs.push_back(via_c);
  }
  Wire arg = from_tokens(testing::lex_or_die("SULE"));
  std::string out = run_c(static_cast<std::uint32_t>(outputs.size()), &arg,
                          from_tokens(testing::lex_or_die(item)));
  EXPECT_NE(out.find("unknown macro"), std::string::npos) << out;
}

TEST(Tables, TheLexerTheWireAndTheBuildersTakeThePunctuationOfTheTable) {
  for (char c = '!'; c <= '~'; ++c) {
    const bool listed = syntax::kPunctChars.find(c) != std::string_view::npos;
    EXPECT_EQ(syntax::is_punct_char(c), listed) << c;
    Wire w;
    w.add(CV_TOKEN_PUNCT, std::string(1, c));
    EXPECT_EQ(abi::decode(w.view()).ok(), listed) << c;
    if (!listed) continue;
    // The lexer makes it one punct; the builder points its text at the table.
    const std::string source = std::string("a ") + c + (c == '\'' ? "b" : " b");
    TokenStream lexed = testing::lex_or_die(source);
    ASSERT_EQ(lexed.size(), 3u) << c;
    EXPECT_TRUE(lexed[1].is_punct(c)) << c;
    TokenStream built;
    built.push_punct(c);
    EXPECT_EQ(built[0].text, std::string_view(&c, 1));
    EXPECT_TRUE(built[0].text.data() >= syntax::kPunctList &&
                built[0].text.data() < syntax::kPunctList + sizeof syntax::kPunctList)
        << c;
  }
}

TEST(Tables, TheLexerTheParserThePrinterAndTheWireTakeTheKeywordClassesOfTheTable) {
  for (const syntax::KeywordRow& row : syntax::kKeywordRows) {
    const std::string word(row.text);
    const bool no_raw = (row.classes & syntax::kNoRawForm) != 0;
    // Lexer: `r#word` is an error exactly for the keywords without a raw form.
    EXPECT_EQ(!syntax::lex("r#" + word).ok(), no_raw) << word;
    // Wire: a raw identifier the host cannot make stays out of the merged text.
    const std::string raw_word = "r#" + word;
    // (With a run after it long enough to be merged at all.)
    TokenStream raw;
    raw.push_ident(raw_word);
    for (const char* filler : {"a", "b", "c", "d", "e", "f", "g", "h"}) raw.push_ident(filler);
    abi::HostStream split = abi::split_for_host(abi::encode(raw));
    EXPECT_EQ(split.merged.find(raw_word) == std::string::npos, no_raw) << word;
    // Parser: of the keywords, only the path starts may be a segment of a type's path.
    if (syntax::is_keyword(row.text)) {
      bool parses = syntax::parse_item(testing::lex_or_die("struct S(x::" + word + ");")).ok();
      EXPECT_EQ(parses, (row.classes & syntax::kPathStart) != 0) << word;
    }
    // Printer: `(` after a word that an operand follows opens an operand, not a call.
    std::string printed = syntax::print_readable(testing::lex_or_die(word + " (x)"));
    const bool spaced = printed.rfind(word + " (", 0) == 0;
    EXPECT_EQ(spaced, (row.classes & syntax::kOperandFollows) != 0) << word << ": " << printed;
  }
}

TEST(Tables, TheParserAndTheWireTakeTheIntegerSuffixesOfTheTable) {
  // Every row, no suffix, and near misses of the rows: `10` with the suffix is read, and
  // reaches the host as written, exactly when the suffix is empty or listed.
  std::vector<std::string> suffixes(std::begin(syntax::kIntegerSuffixes),
                                    std::end(syntax::kIntegerSuffixes));
  ASSERT_EQ(suffixes.size(), 12u);
  suffixes.insert(suffixes.end(), {"", "u7", "u256", "U8", "i", "usize_", "u8u8", "f32"});
  for (const std::string& suffix : suffixes) {
    const bool takes = suffix.empty() || syntax::is_integer_suffix(suffix);
    const std::string text = "1_0" + suffix;  // the token views it
    EXPECT_EQ(syntax::integer_literal_value(text),
              takes ? std::optional<std::uint64_t>(10) : std::nullopt)
        << suffix;
    TokenStream literal;
    literal.push_literal(text);
    abi::HostStream split = abi::split_for_host(abi::encode(literal));
    EXPECT_EQ(split.merged.empty(), !takes) << suffix;
  }
}

}  // namespace
}  // namespace corvel
