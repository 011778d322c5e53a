#pragma once
#include <cstdint>
#include <span>

#include "engine/nrbf/Graph.h"

namespace Engine::Nrbf {

/// Bounds a reader keeps to whatever a stream claims.
struct ReadLimits {
  int MaxDepth = 64;                ///< records nested in place inside each other
  uint32_t MaxElements = 1u << 20;  ///< array elements in the whole stream (nulls included)
};

/// Reads one stream (header to message end) into a graph. Accepts every record choice of a
/// conforming writer: class records with or without member types, records that reuse an
/// earlier class's members, library records anywhere, references to objects that come later,
/// single and multiple null records, the three single-array records and rank-1 binary arrays,
/// object ids of either sign. Never trusts a length or count beyond the bytes that remain.
/// Bytes after the message end are not read; `end` (may be null) receives the offset just past
/// the message end, so that a caller can tell a stream with nothing after it. Throws
/// Engine::PlatformError naming the fault and its byte offset.
Graph Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {}, std::size_t* end = nullptr);

}  // namespace Engine::Nrbf
