// lexer_test.cc — source text to token dumps, positions, doc comments and lexing errors.
#include "syntax/lexer.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace corvel::syntax {
namespace {

// One entry per token: `I:x` identifier, `P:+` punct, `J:+` joint punct, `L:1` literal,
// and the delimiters themselves for groups.
std::string dump(const TokenStream& tokens) {
  // The dump puts one space between entries and none at the ends, so an empty stream gives an
  // empty string, as the last dump case expects.
  std::string out;
  for (const Token& t : tokens.tokens()) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident: out += "I:"; break;
      case TokenKind::Punct: out += t.joint ? "J:" : "P:"; break;
      case TokenKind::Literal: out += "L:"; break;
      case TokenKind::Open:
      case TokenKind::Close: {
        static constexpr std::string_view kOpen = "({[";
        static constexpr std::string_view kClose = ")}]";
        // The enum value is used as an index, so the order of both strings must match Delimiter:
        // parenthesis 0, brace 1, bracket 2. An invisible delimiter prints `?` and never reaches
        // the lookup.
        auto d = static_cast<std::size_t>(t.delim);
        out += t.delim == Delimiter::None ? '?' : (t.is_open() ? kOpen[d] : kClose[d]);
        // This continues the token loop, not the switch, so delimiters skip the text appended
        // below.
        continue;
      }
    }
    out += t.text;
  }
  return out;
}

// A lexing error is recorded as a test failure and an empty result comes back, so the checks that
// follow run against no tokens. The options default to those of a plain lex call.
LexedSource lex_ok(std::string_view source, LexOptions options = {}) {
  auto result = lex(source, options);
  if (!result) {
    const LexError& error = result.error();
    ADD_FAILURE() << "lexing failed at " << error.pos.line << ":" << error.pos.column << ": "
                  << error.message << "\nsource: " << source;
    return {};
  }
  return std::move(result.value());
}

struct DumpCase {
  std::string_view source;
  std::string_view expected;
};

TEST(Lexer, TokenDumps) {
  const DumpCase cases[] = {
      // Identifiers, raw and non-ASCII ones included.
      {"foo _bar _ r#type über 日本語 a1", "I:foo I:_bar I:_ I:r#type I:über I:日本語 I:a1"},
      // Lifetimes: a joint quote and an identifier; the punct before one stays alone.
      {"'a 'static '_ <'a> &'b", "J:' I:a J:' I:static J:' I:_ P:< J:' I:a P:> P:& J:' I:b"},
      // Characters and byte characters.
      {R"('a' '\n' '\'' '\\' '\u{1F600}' 'é' ' ' b'x' b'\x7f')",
       R"(L:'a' L:'\n' L:'\'' L:'\\' L:'\u{1F600}' L:'é' L:' ' L:b'x' L:b'\x7f')"},
      // Integers with radix prefixes, separators and suffixes.
      {"0 42i64 1_000usize 0x1f32 0xFFu8 0o17 0b1010_u8",
       "L:0 L:42i64 L:1_000usize L:0x1f32 L:0xFFu8 L:0o17 L:0b1010_u8"},
      // Floats, and the dots that do not belong to a number.
      {"1.5 1e10 1.5f32 2.5E-3 7e+2 1. 3f64", "L:1.5 L:1e10 L:1.5f32 L:2.5E-3 L:7e+2 L:1. L:3f64"},
      {"1..2", "L:1 J:. P:. L:2"},
      {"1.foo()", "L:1 P:. I:foo ( )"},
      {"x.0.1", "I:x P:. L:0.1"},
      // Strings of every kind, suffixes allowed.
      {R"("a\"b" "x"suffix "multi
line")",
       "L:\"a\\\"b\" L:\"x\"suffix L:\"multi\nline\""},
      {R"##(r"a\b" r#"a"b"# r##"x"#y"##)##", R"##(L:r"a\b" L:r#"a"b"# L:r##"x"#y"##)##"},
      {R"##(b"\x00" br"x" br#"q"q"# c"nul" cr"x" cr#"y"#)##",
       R"##(L:b"\x00" L:br"x" L:br#"q"q"# L:c"nul" L:cr"x" L:cr#"y"#)##"},
      // Operators: joint chains ending alone.
      {"a::b -> => ..= <<= !", "I:a J:: P:: I:b J:- P:> J:= P:> J:. J:. P:= J:< J:< P:= P:!"},
      {"# [x] #!", "P:# [ I:x ] J:# P:!"},
      {"($t:ty) => {$t}", "( P:$ I:t P:: I:ty ) J:= P:> { P:$ I:t }"},
      // A comment ends an operator run.
      {"+//c\n+ -/*c*/-", "P:+ P:+ P:- P:-"},
      // Comments are dropped; block comments nest; `////` and `/***` are no doc comments.
      {"a /* x /* nested */ y */ b // tail", "I:a I:b"},
      {"//// four\n/*** three */ /**/ x", "I:x"},
      // Doc comments become attributes holding the text exactly.
      {"/// Hi", "P:# [ I:doc P:= L:\" Hi\" ]"},
      {"//! inner", "P:# P:! [ I:doc P:= L:\" inner\" ]"},
      {"/** block */", "P:# [ I:doc P:= L:\" block \" ]"},
      {"/*! in /* nested */ */", "P:# P:! [ I:doc P:= L:\" in /* nested */ \" ]"},
      {"///say \"hi\" \\ \t\r\n", R"(P:# [ I:doc P:= L:"say \"hi\" \\ \t" ])"},
      {"///", "P:# [ I:doc P:= L:\"\" ]"},
      // Groups.
      {"(a [b {c}])", "( I:a [ I:b { I:c } ] )"},
      {"", ""},
  };
  for (const DumpCase& c : cases) {
    // Kinds and texts are compared in one string, so a wrong split shows up as well as a wrong
    // kind: `1..2` must give four tokens, not the float `1.` and a dot.
    EXPECT_EQ(dump(lex_ok(c.source).tokens), c.expected) << "source: " << c.source;
  }
}

TEST(Lexer, GroupsAreMatchedFlatRecords) {
  // The indexes are `(` 0, `a` 1, `[` 2, `b` 3, `]` 4, `{` 5, `}` 6, `)` 7 and `x` 8. Partners
  // point both ways, so the outer pair is 0 and 7.
  LexedSource lexed = lex_ok("(a [b] {}) x");
  const TokenStream& t = lexed.tokens;
  // ( a [ b ] { } ) x
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0].partner, TokenIndex{7});
  EXPECT_EQ(t[7].partner, TokenIndex{0});
  EXPECT_EQ(t[2].partner, TokenIndex{4});
  EXPECT_EQ(t[5].partner, TokenIndex{6});
  // The closing token carries the delimiter kind too, so it can be read without going to its
  // partner.
  EXPECT_EQ(t[6].delim, Delimiter::Brace);
  EXPECT_TRUE(t.balanced());
}

TEST(Lexer, TenThousandNestedGroupsLexWithoutRecursion) {
  // The opening tokens take indexes 0 to 9999, `x` is 10000 and the closing ones follow from 10001
  // to 20000. The outermost pair is therefore 0 and 20000, the innermost 9999 and 10001.
  std::string source = std::string(10000, '(') + "x" + std::string(10000, ')');
  LexedSource lexed = lex_ok(source);
  ASSERT_EQ(lexed.tokens.size(), 20001u);
  EXPECT_EQ(lexed.tokens[0].partner, TokenIndex{20000});
  EXPECT_EQ(lexed.tokens[9999].partner, TokenIndex{10001});
}

TEST(Lexer, PositionsCountCharactersAndBytes) {
  // With positions switched on, span ids count up from the given 10, one per token, so token i has
  // id 10 + i and its position is at index i.
  LexedSource lexed = lex_ok("é ab\n  'x\n/// doc\nz", LexOptions{true, 10});
  const TokenStream& t = lexed.tokens;
  // é ab ' x # [ doc = "doc" ] z
  ASSERT_EQ(t.size(), 11u);
  ASSERT_EQ(lexed.positions.size(), 11u);
  for (std::uint32_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].span, 10 + i);
  const SourcePos& ab = lexed.positions[1];
  EXPECT_EQ(ab.line, 1u);
  // Columns count characters from 1 and offsets count bytes from 0. Before `ab` stand two
  // characters but three bytes, which gives column 3 and offset 3; both ends are exclusive.
  EXPECT_EQ(ab.column, 3u);  // `é` is one character of two bytes
  EXPECT_EQ(ab.end_column, 5u);
  EXPECT_EQ(ab.offset, 3u);
  EXPECT_EQ(ab.end_offset, 5u);
  const SourcePos& quote = lexed.positions[2];
  EXPECT_EQ(quote.line, 2u);
  EXPECT_EQ(quote.column, 3u);
  // The quote and the name of a lifetime are two tokens with a position each, so the name starts
  // one column after the quote.
  EXPECT_EQ(lexed.positions[3].column, 4u);
  // Every token made from the doc comment has the comment's position.
  for (std::uint32_t i = 4; i <= 9; ++i) {
    EXPECT_EQ(lexed.positions[i].line, 3u) << i;
    EXPECT_EQ(lexed.positions[i].column, 1u) << i;
    // `/// doc` has seven characters, so its exclusive end is column 8.
    EXPECT_EQ(lexed.positions[i].end_column, 8u) << i;
  }
  EXPECT_EQ(lexed.positions[10].line, 4u);
}

TEST(Lexer, TemplatesGetTheCallSiteSpan) {
  // With positions off, the starting id has no effect: tokens written in the source and those made
  // from the doc comment all get the call-site span.
  LexedSource lexed = lex_ok("impl #name { /// d\n }", LexOptions{false, 1});
  EXPECT_TRUE(lexed.positions.empty());
  for (const Token& t : lexed.tokens.tokens()) EXPECT_EQ(t.span, kCallSite);
}

// Line and column count from 1 and give the start of the construct at fault, not the place where
// lexing gave up. An unclosed string is reported at its opening quote or prefix.
struct ErrorCase {
  std::string_view source;
  std::string_view message;
  std::uint32_t line;
  std::uint32_t column;
};

TEST(Lexer, ErrorsNameTheProblemAndWhereItStarts) {
  const ErrorCase cases[] = {
      {"a \"abc", "unterminated string literal", 1, 3},
      {"b\"abc\\\"", "unterminated string literal", 1, 1},
      {"x r#\"abc\"", "unterminated raw string literal", 1, 3},
      {"r##\"abc\"#", "unterminated raw string literal", 1, 1},
      {"a\n /* /* */", "unterminated block comment", 2, 2},
      {"a )", "unexpected closing delimiter `)`", 1, 3},
      {"( ]", "mismatched closing delimiter `]`", 1, 3},
      {"{ (\n)", "unclosed delimiter `{`", 1, 1},
      {"x { [ ]", "unclosed delimiter `{`", 1, 3},
      {"a\n  `", "unexpected character ```", 2, 3},
      {"\x01", "unexpected character U+0001", 1, 1},
      {"a \xff", "invalid UTF-8 in source", 1, 3},
      {"''", "empty character literal", 1, 1},
      {"'ab'", "character literal may only contain one codepoint", 1, 1},
      {"'1", "unterminated character literal", 1, 1},
      {"b'x", "unterminated character literal", 1, 1},
      {"'\\n", "unterminated character literal", 1, 1},
      {"r#self", "`r#self` cannot be a raw identifier", 1, 1},
  };
  for (const ErrorCase& c : cases) {
    auto result = lex(c.source);
    // The assertion ends the test here, because the checks below read an error that a successful
    // result does not have.
    ASSERT_FALSE(result.ok()) << "source: " << c.source;
    EXPECT_EQ(result.error().message, c.message) << "source: " << c.source;
    EXPECT_EQ(result.error().pos.line, c.line) << "source: " << c.source;
    EXPECT_EQ(result.error().pos.column, c.column) << "source: " << c.source;
  }
  // One more than the limit of 255. The error sits at column 3, on the `r` and not on the hash
  // that is too many.
  std::string hashes(256, '#');
  auto too_many = lex("x r" + hashes + "\"a\"" + hashes);
  ASSERT_FALSE(too_many.ok());
  EXPECT_EQ(too_many.error().message, "too many `#` in raw string delimiter (at most 255)");
  EXPECT_EQ(too_many.error().pos.column, 3u);
  // The largest accepted count must still come out as one literal with its delimiters kept whole.
  std::string most(255, '#');
  EXPECT_EQ(dump(lex_ok("r" + most + "\"a\"" + most).tokens), "L:r" + most + "\"a\"" + most);
}

}  // namespace
}  // namespace corvel::syntax
