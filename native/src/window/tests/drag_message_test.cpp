/*
 * Checks the JSON text drag_message builds for each stage of a drag, parsed back so that key order
 * and spacing do not matter.
 */
#include "window/drag_message.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tessarel {
namespace {

using Json = nlohmann::json;

TEST(DragMessage, StagesBeforeTheDropCarryOnlyTheirKind) {
  // The double braces make an object, because the one element is a pair that starts with a string;
  // the two plain strings in the drop test make an array.
  EXPECT_EQ(Json::parse(drag_message(DragStage::Enter)), Json({{"kind", "enter"}}));
  // A position is passed here and still left out.
  EXPECT_EQ(Json::parse(drag_message(DragStage::Over, {}, 10, 20)), Json({{"kind", "over"}}));
  EXPECT_EQ(Json::parse(drag_message(DragStage::Leave)), Json({{"kind", "leave"}}));
}

TEST(DragMessage, ADropCarriesItsPathsAndTheWidgetPlaceAsCssPixels) {
  // On a screen scaled by 2 GTK still reports (300, 140) for a point 300
  // logical pixels in: the page gets that point, not half of it.
  const Json drop = Json::parse(drag_message(DragStage::Drop, {"/a/b.tsrl", "/a/my paper.lyx"}, 300, 140));
  EXPECT_EQ(drop["kind"], "drop");
  EXPECT_EQ(drop["paths"], Json({"/a/b.tsrl", "/a/my paper.lyx"}));
  EXPECT_DOUBLE_EQ(drop["position"]["x"].get<double>(), 300);
  EXPECT_DOUBLE_EQ(drop["position"]["y"].get<double>(), 140);
}

// The place is divided by the zoom: 300 / 1.5 is 200 and 150 / 1.5 is 100.
TEST(DragMessage, TheViewsOwnZoomIsTakenOff) {
  const Json drop = Json::parse(drag_message(DragStage::Drop, {"/a"}, 300, 150, 1.5));
  EXPECT_DOUBLE_EQ(drop["position"]["x"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(drop["position"]["y"].get<double>(), 100);
}

TEST(DragMessage, ANameThatIsNotUtf8StillGoesAcross) {
  // The byte 0xff never occurs in UTF-8, and a strict JSON dump would throw on it. Only the start
  // of the path is checked, so its replacement is left open.
  const Json drop = Json::parse(drag_message(DragStage::Drop, {"/a/\xff.tsrl"}, 1, 1));
  ASSERT_EQ(drop["paths"].size(), 1u);
  EXPECT_EQ(drop["paths"][0].get<std::string>().substr(0, 3), "/a/");
}

}  // namespace
}  // namespace tessarel
