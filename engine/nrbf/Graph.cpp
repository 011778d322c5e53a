/*
 * Builds and searches a graph held in flat tables that refer to each other by index. Adding an
 * object, array or string first appends its content to the tables, then a node that records where
 * that content lies. Entries are only ever appended here, so indices handed out earlier stay
 * valid, while pointers into the tables may not.
 */
#include "engine/nrbf/Graph.h"

namespace Engine::Nrbf {

uint32_t Graph::AddClass(ClassInfo info) {
  Classes.push_back(std::move(info));
  return static_cast<uint32_t>(Classes.size() - 1);
}

uint32_t Graph::AddObject(uint32_t classIndex, std::span<const Value> members, bool valueType) {
  Node node;
  node.Is = Node::Kind::Class;
  node.ValueType = valueType;
  node.Info = classIndex;
  node.First = static_cast<uint32_t>(Values.size());
  node.Count = static_cast<uint32_t>(members.size());
  // The span must not view Values itself, as one from ValuesOf does: a vector cannot insert a
  // range of its own elements.
  Values.insert(Values.end(), members.begin(), members.end());
  Nodes.push_back(node);
  return static_cast<uint32_t>(Nodes.size() - 1);
}

uint32_t Graph::AddArray(TypeInfo elementType, std::span<const Value> elements) {
  ElementTypes.push_back(std::move(elementType));
  Node node;
  node.Is = Node::Kind::Array;
  node.Info = static_cast<uint32_t>(ElementTypes.size() - 1);
  node.First = static_cast<uint32_t>(Values.size());
  node.Count = static_cast<uint32_t>(elements.size());
  Values.insert(Values.end(), elements.begin(), elements.end());
  Nodes.push_back(node);
  return static_cast<uint32_t>(Nodes.size() - 1);
}

uint32_t Graph::AddString(std::string text) {
  Texts.push_back(std::move(text));
  Node node;
  node.Is = Node::Kind::String;
  node.Info = static_cast<uint32_t>(Texts.size() - 1);
  // Count stays 0, so ValuesOf gives an empty span for a string.
  node.First = static_cast<uint32_t>(Values.size());
  Nodes.push_back(node);
  return static_cast<uint32_t>(Nodes.size() - 1);
}

const Value* Graph::Member(const Node& node, std::string_view name) const {
  if (node.Is != Node::Kind::Class) return nullptr;
  const ClassInfo& info = Classes[node.Info];
  // Names and values run in parallel; the second bound covers a node with fewer values than its
  // class has names.
  for (std::size_t i = 0; i < info.MemberNames.size() && i < node.Count; ++i) {
    if (info.MemberNames[i] == name) return &Values[node.First + i];
  }
  return nullptr;
}

}  // namespace Engine::Nrbf
