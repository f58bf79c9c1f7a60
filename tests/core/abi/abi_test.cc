// abi_test.cc — the C ABI: wire round trips, malformed wire data, hostile sizes and depths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abi/corvel_core.h"
#include "abi/wire.h"
#include "support/golden.h"
#include "syntax/printer.h"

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
  CvTokenStream view() const { return CvTokenStream{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

Wire from_tokens(const TokenStream& t) {
  abi::EncodedStream e = abi::encode(t);
  return Wire{e.tokens, e.text};
}

// Runs a macro through the C entry point and returns its output as text.
std::string run_c(uint32_t macro, const Wire* arg, const Wire& item) {
  CvTokenStream a = arg != nullptr ? arg->view() : CvTokenStream{nullptr, 0, nullptr, 0};
  CvTokenStream i = item.view();
  CvOutput* out = corvel_core__expand(macro, &a, &i);
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return {};
  CvTokenStream s = corvel_core__Output__stream(out);
  Wire copy;
  for (size_t k = 0; k < s.token_count; ++k) {
    const CvToken& w = s.tokens[k];
    copy.add(w.kind, std::string_view(s.text + w.text_offset, w.text_len), w.flags, w.delimiter, w.span);
  }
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
    for (uint32_t m : {CV_MACRO_ULE_DERIVE, CV_MACRO_VARULE_DERIVE, CV_MACRO_MAKE_ULE,
                       CV_MACRO_MAKE_VARULE}) {
      Wire arg = from_tokens(testing::lex_or_die("X"));
      std::string out = run_c(m, &arg, from_tokens(item));
      EXPECT_FALSE(out.empty()) << where << " macro " << m;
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
  EXPECT_NE(out.find("unsafe impl corvel :: ule :: ULE for S"), std::string::npos);
}

}  // namespace
}  // namespace corvel
