/*
 * Checks the key-description parser by comparing the keystrokes it returns with hand-built ones,
 * and by expecting no value for malformed input. Char and Named build the expected strokes, so the
 * tables show only the modifiers that are set.
 */
#include "platform/KeyDescription.h"

#include <gtest/gtest.h>

namespace relaypad::platform {
namespace {

using Key = KeyStroke::Key;

// The braces fill KeyStroke by position, so this relies on its member order; swapped modifier
// flags would still compile.
KeyStroke Char(char32_t c, bool shift = false, bool control = false, bool alt = false) {
  return {Key::Character, c, shift, control, alt};
}
KeyStroke Named(Key key, bool shift = false, bool control = false, bool alt = false) {
  return {key, 0, shift, control, alt};
}

// A modifier holds for the next keystroke or group only, and nested groups add up: "%(+(a)b)"
// gives a with shift and alt, then b with alt alone.
TEST(KeyDescription, ParsesWellFormedDescriptions) {
  const struct {
    const char* description;
    std::vector<KeyStroke> strokes;
  } cases[] = {
      {"", {}},
      {"ab", {Char('a'), Char('b')}},
      {"a{+}b{(}c{)}", {Char('a'), Char('+'), Char('b'), Char('('), Char('c'), Char(')')}},
      {"{^}{%}{~}{{}{}}{[}{]}", {Char('^'), Char('%'), Char('~'), Char('{'), Char('}'), Char('['), Char(']')}},
      {"{あ}", {Char(U'あ')}},
      {"転送", {Char(U'転'), Char(U'送')}},
      {"+{INSERT}", {Named(Key::Insert, true)}},
      {"{INS}", {Named(Key::Insert)}},
      {"{ENTER}", {Named(Key::Enter)}},
      {"a~b", {Char('a'), Named(Key::Enter), Char('b')}},
      {"a\rb\n", {Char('a'), Named(Key::Enter), Char('b'), Named(Key::Enter)}},
      {"+ab", {Char('a', true), Char('b')}},
      {"^%x", {Char('x', false, true, true)}},
      {"+~", {Named(Key::Enter, true)}},
      {"+(ab)c", {Char('a', true), Char('b', true), Char('c')}},
      {"+(a^b)", {Char('a', true), Char('b', true, true)}},
      {"%(+(a)b)", {Char('a', true, false, true), Char('b', false, false, true)}},
      {"()", {}},
      {"{E}", {Char('E')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const auto strokes = ParseKeyDescription(c.description);
    // Fatal on purpose: the next line dereferences the optional, which must hold a value.
    ASSERT_TRUE(strokes.has_value());
    EXPECT_EQ(*strokes, c.strokes);
  }
}

// One bad part refuses the whole description, so "a]b" yields nothing rather than its a. Key names
// are case-sensitive, and a modifier needs a keystroke or group after it.
TEST(KeyDescription, RejectsMalformedDescriptions) {
  const char* const cases[] = {
      "[",  "]", "a]b", "}", "{",  "{}", "{ab}", "{ENTER", "{enter}", "{F1}",      "(",
      "(a", ")", "a)",  "+", "a^", "+)", "(+)",  "{{}}",   "\xFF",    "a\xE3\x81",
  };
  for (const char* description : cases) {
    SCOPED_TRACE(description);
    EXPECT_FALSE(ParseKeyDescription(description).has_value());
  }
}

// Recursing once per group would use 200,000 nested calls here. The outer shift must still reach
// the a through every level, and unclosed groups are refused at this depth too.
TEST(KeyDescription, DeepNestingDoesNotExhaustTheStack) {
  const std::string open(200'000, '(');
  const std::string close(200'000, ')');
  const auto strokes = ParseKeyDescription("+" + open + "a" + close);
  ASSERT_TRUE(strokes.has_value());
  EXPECT_EQ(*strokes, std::vector<KeyStroke>{Char('a', true)});
  EXPECT_FALSE(ParseKeyDescription(open).has_value());
}

}  // namespace
}  // namespace relaypad::platform
