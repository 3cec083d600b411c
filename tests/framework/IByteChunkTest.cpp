/*
 * Checks a growable byte buffer that packs values, raw bytes and strings one after another. Writes
 * return the new total size and reads return the position after what they read, so reads chain by
 * passing each result on. A read that cannot be satisfied returns -1.
 */
#include "framework/IByteChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using iplug::IByteChunk;

TEST(IByteChunk, ValuesAreStoredLittleEndianAndReadBack) {
  IByteChunk chunk;
  const int32_t word = 0x01020304;
  const double number = -1234.5;
  const uint8_t byte = 0xAB;
  // The sizes show that nothing is padded: 4, then 4 + 8 = 12, then 13.
  EXPECT_EQ(chunk.Put(&word), 4);
  EXPECT_EQ(chunk.Put(&number), 12);
  EXPECT_EQ(chunk.Put(&byte), 13);
  ASSERT_EQ(chunk.Size(), 13);
  EXPECT_EQ(chunk.GetData()[0], 0x04);
  EXPECT_EQ(chunk.GetData()[3], 0x01);

  int32_t w = 0;
  double d = 0;
  uint8_t b = 0;
  int pos = chunk.Get(&w, 0);
  pos = chunk.Get(&d, pos);
  pos = chunk.Get(&b, pos);
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(w, word);
  EXPECT_EQ(d, number);
  EXPECT_EQ(b, byte);
}

TEST(IByteChunk, ReadsPastTheEndFailAndLeaveTheValue) {
  IByteChunk chunk;
  const int16_t small = 7;
  chunk.Put(&small);
  int32_t value = 42;
  EXPECT_EQ(chunk.Get(&value, 0), -1);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(chunk.Get(&value, -1), -1);
  EXPECT_EQ(chunk.Get(&value, 1000), -1);
  char bytes[3];
  EXPECT_EQ(chunk.GetBytes(bytes, 3, 0), -1);
  EXPECT_EQ(chunk.GetBytes(bytes, 2, 0), 2);
  // Reading no bytes at the very end is valid and returns the position unchanged.
  EXPECT_EQ(chunk.GetBytes(bytes, 0, 2), 2);
}

TEST(IByteChunk, StringsCarryTheirLengthAndRejectDamage) {
  IByteChunk chunk;
  chunk.PutStr("Grand piano \xC3\xA9");
  chunk.PutStr("");
  std::string a, b;
  int pos = chunk.GetStr(a, 0);
  pos = chunk.GetStr(b, pos);
  EXPECT_EQ(pos, chunk.Size());
  EXPECT_EQ(a, "Grand piano \xC3\xA9");
  EXPECT_EQ(b, "");

  IByteChunk damaged;
  // The length prefix promises 100 bytes but only three follow, so the read must be refused; so
  // must a negative length.
  const int32_t tooLong = 100;
  damaged.Put(&tooLong);
  damaged.PutBytes("abc", 3);
  EXPECT_EQ(damaged.GetStr(a, 0), -1);
  IByteChunk negative;
  const int32_t minusOne = -1;
  negative.Put(&minusOne);
  EXPECT_EQ(negative.GetStr(a, 0), -1);
}

TEST(IByteChunk, ResizeClearAndAppend) {
  IByteChunk chunk;
  EXPECT_EQ(chunk.GetData(), nullptr);
  EXPECT_EQ(chunk.Resize(4), 4);
  EXPECT_EQ(chunk.GetData()[3], 0);
  EXPECT_EQ(chunk.Resize(-3), 0);
  // A null source or a count of zero appends nothing, and the size returned is still 0.
  EXPECT_EQ(chunk.PutBytes(nullptr, 5), 0);
  EXPECT_EQ(chunk.PutBytes("xy", 0), 0);
  chunk.PutBytes("xy", 2);
  IByteChunk other;
  other.PutBytes("z", 1);
  EXPECT_EQ(chunk.PutChunk(other), 3);
  IByteChunk expected;
  expected.PutBytes("xyz", 3);
  EXPECT_TRUE(chunk.IsEqual(expected));
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
}
