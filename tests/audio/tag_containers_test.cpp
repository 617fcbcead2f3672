// The tag containers: fixed fields, written and read by name.
#include "audio/tag_containers.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// FieldNames returns each container's names in a fixed order, and the comparison depends on that
// order.
TEST(TagContainers, FieldsInTheirOrder) {
  EXPECT_EQ(TId3v1Tags().FieldNames(),
            (std::vector<std::string>{"Title", "Artist", "Album", "Year", "Comment", "Track", "Genre", "GenreId"}));
  EXPECT_EQ(TVorbisTags().FieldNames(),
            (std::vector<std::string>{"Album", "Artist", "Date", "Genre", "Title", "Track"}));
  EXPECT_EQ(TId3v2Tags().FieldNames().size(), 12u);
  auto ape = TAPEv2Tags().FieldNames();
  ASSERT_EQ(ape.size(), 25u);
  // "File_" with its trailing underscore is the field name exactly as the container gives it.
  EXPECT_EQ(ape[17], "File_");
  EXPECT_EQ(ape.back(), "Comment");
}

TEST(TagContainers, WrittenAndReadByNameAndEmptied) {
  TAPEv2Tags tags;
  EXPECT_TRUE(tags.Empty());
  EXPECT_TRUE(tags.SetField("ARTIST", "Someone"));  // letter case does not matter
  EXPECT_TRUE(tags.SetField("Title", "Track one"));
  EXPECT_FALSE(tags.SetField("Mood", "calm"));  // no such field
  EXPECT_EQ(tags.Field("artist"), "Someone");
  // Reading a name that SetField refused gives the empty string, just as a known field that was
  // never set does.
  EXPECT_EQ(tags.Field("Mood"), "");
  EXPECT_FALSE(tags.Empty());
  // Clear empties every field, so Empty is true again and each read gives the empty string.
  tags.Clear();
  EXPECT_TRUE(tags.Empty());
  EXPECT_EQ(tags.Field("Title"), "");
}

TEST(TagContainers, NumericFields) {
  TId3v1Tags tags;
  EXPECT_TRUE(tags.SetNumber("Year", 1999));
  // The text " 7/12", with its leading space and total, still reads as number 7, and GenreId,
  // never set, reads as 0.
  EXPECT_TRUE(tags.SetField("Track", " 7/12"));
  EXPECT_EQ(tags.Field("Year"), "1999");
  EXPECT_EQ(tags.Number("Year"), 1999);
  EXPECT_EQ(tags.Number("Track"), 7);
  EXPECT_EQ(tags.Number("GenreId"), 0);
}

}  // namespace
}  // namespace kelvo
