#pragma once
#include <cstdint>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace Engine::Nrbf {

/// Writes `graph` as one stream, making the record choices of the platform's writer:
/// objects are numbered 1, 2, ... as they are first met (code libraries share the count),
/// value-type objects are written in place under a negative id, strings in place the first
/// time, other objects and arrays as member references and then in the order they were met;
/// the first object of a class carries its member names and types, later ones refer to it;
/// a library record comes just before the first record that needs it; runs of null array
/// elements are folded into one null record. Throws std::invalid_argument when a value does
/// not fit its declared type (a fault of the caller, not of the data).
std::vector<uint8_t> Write(const Graph& graph);

/// Same as Write(graph), into `out` (its old content is replaced; its capacity is reused).
void Write(const Graph& graph, std::vector<uint8_t>& out);

}  // namespace Engine::Nrbf
