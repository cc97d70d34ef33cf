#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textformats/rtf/Processor.h"

using text_format_rtf::attributes_stack;
using text_format_rtf::style_record;

namespace {

class Notified : public attributes_stack {
 public:
  void on_change(int id, int value, int in_effect) override {
    changes.push_back({id, value, in_effect});
  }
  struct Change {
    int id, value, in_effect;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
};

const int kUnderlines[] = {3, 8, 9, 10, 11, 5, 7, 6, 4};

}  // namespace

TEST(RtfAttributes, ResetPutsLaterSettingsBackWithNotifications) {
  Notified stack;
  stack.push();
  stack.set(2, 0);
  stack.set(1, 0);
  stack.set(14, 3);
  stack.changes.clear();
  EXPECT_EQ(stack.reset(2), 1);
  const std::vector<Notified::Change> expected = {{2, 0, 0}, {1, 0, 1}, {14, 3, 1}};
  EXPECT_EQ(stack.changes, expected);
  const attributes_stack::frame frame = {{1, 0}, {14, 3}};
  EXPECT_EQ(*stack.current_frame(), frame);

  // An id the frame does not hold: every setting is put back with its notification, the
  // frame stays as it was and the answer is still 1.
  stack.changes.clear();
  EXPECT_EQ(stack.reset(7), 1);
  EXPECT_EQ(*stack.current_frame(), frame);
  const std::vector<Notified::Change> put_back = {{1, 0, 1}, {14, 3, 1}};
  EXPECT_EQ(stack.changes, put_back);
}

TEST(RtfAttributes, ResetOnNoOrEmptyFrame) {
  attributes_stack stack;
  EXPECT_EQ(stack.reset(1), 0);
  stack.set(1, 0);  // no frame yet: ignored
  EXPECT_EQ(stack.get(1), -1);
  stack.push();
  EXPECT_EQ(stack.reset(1), 0);
}

TEST(RtfAttributes, ResetListRemovesOnlyTheListedIds) {
  for (const attributes_stack::frame& start :
       {attributes_stack::frame{{1, 0}, {3, 0}}, attributes_stack::frame{{3, 0}, {1, 0}}}) {
    attributes_stack stack;
    stack.push();
    for (const auto& [id, value] : start) stack.set(id, value);
    stack.reset_list(kUnderlines, 9);
    const attributes_stack::frame expected = {{1, 0}};
    EXPECT_EQ(*stack.current_frame(), expected);
  }
}

TEST(RtfAttributes, GetSeesEnclosingFramesAndPopUndoes) {
  Notified stack;
  stack.push();
  stack.set(12, 24);
  stack.push();
  stack.set(12, 40);
  stack.set(1, 0);
  EXPECT_EQ(stack.get(12), 40);
  EXPECT_EQ(stack.get(1), 0);
  EXPECT_EQ(stack.get(2), -1);
  stack.changes.clear();
  stack.pop();
  const std::vector<Notified::Change> expected = {{1, 0, 0}, {12, 40, 0}};
  EXPECT_EQ(stack.changes, expected);
  EXPECT_EQ(stack.get(12), 24);
  EXPECT_EQ(stack.get(1), -1);
  stack.drop_frame();
  EXPECT_EQ(stack.frame_count(), 0);
  EXPECT_EQ(stack.changes.size(), 2u) << "dropping a frame notifies nothing";
}

TEST(RtfAttributes, StylesKeepTheFirstRecordAndApplyInOrder) {
  Notified stack;
  style_record heading;
  heading.number = 3;
  heading.bold = 1;
  heading.font = 2;
  heading.size = 28;
  heading.name = "Heading;";
  stack.add_style(heading);
  style_record other = heading;
  other.name = "Other;";
  stack.add_style(other);
  EXPECT_EQ(stack.styles().at({0, 3}).name, "Heading;");

  stack.push();
  stack.apply_style(0, 3);
  const std::vector<Notified::Change> expected = {{1, 0, 1}, {14, 2, 1}, {12, 28, 1}};
  EXPECT_EQ(stack.changes, expected);
  stack.apply_style(1, 3);  // no such character style
  EXPECT_EQ(stack.changes.size(), 3u);
}

TEST(RtfFonts, LookupsGrowTheTable) {
  text_format_rtf::processor table;
  table.set_font(0, "Helvetica", 0);
  EXPECT_EQ(table.font_name(7), "");
  EXPECT_EQ(table.font_entries().count(7), 1u);
  EXPECT_EQ(table.font_name(-3), "Helvetica");
  EXPECT_EQ(table.font_charset(-3), 0);
}

TEST(RtfFonts, AddUsesTheEntryCountAndNeverOverwrites) {
  text_format_rtf::processor table;
  table.set_font(0, "A", 0);
  table.set_font(5, "B", 0);
  table.add("C", 128);
  EXPECT_EQ(table.find("C"), 2);
  table.add("C", 0);
  EXPECT_EQ(table.font_entries().size(), 3u);
  EXPECT_EQ(table.font_charset(2), 128);
  EXPECT_EQ(table.find("c"), -1) << "names compare exactly";

  text_format_rtf::processor gaps;
  gaps.set_font(0, "A", 0);
  gaps.set_font(2, "B", 0);
  gaps.add("C", 0);
  EXPECT_EQ(gaps.font_name(2), "B");
  EXPECT_EQ(gaps.find("C"), 3);
}

TEST(RtfColors, PushKeepsDuplicatesAddDoesNot) {
  text_format_rtf::processor table;
  table.push_color(1, 2, 3);
  table.push_color(1, 2, 3);
  EXPECT_EQ(table.color_count(), 2);
  EXPECT_EQ(table.find(1, 2, 3), 0);
  EXPECT_EQ(table.find(257, 258, 259), 0) << "only the low bytes count";
  table.add(1, 2, 3);
  EXPECT_EQ(table.color_count(), 2);
  table.add(4, 5, 6);
  EXPECT_EQ(table.find(4, 5, 6), 2);
  EXPECT_EQ(table.color(3), nullptr);
}
