/*
 * Converts JSON values into typed fields and looks up the registered descriptions of components,
 * records and enums that guide the conversion. Plain values are stored at once, while references
 * to entities and operations are queued by DeferReference and filled in by ResolveReferences,
 * which must run after the ids have been added. A LoadContext carries the file name, the path of
 * the value being read, the ids and the queue, so that Fail can throw a LoadError saying where the
 * bad value stands. The registry also runs operations by name on live components.
 */
#include "engine/core/Registry.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Entity.h"
#include "engine/core/Template.h"

namespace engine {

namespace {

// Words the "got ..." half of a Fail message. Strings go through ShowJson to stay short; arrays
// show just their length, which is what a wrong-sized vector needs.
std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "the string " + ShowJson(j);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::array: return "an array of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Fail throws, so the conversion below it runs on numbers alone.
double FiniteNumber(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("a number", &j);
  const double d = j.get<double>();
  if (!std::isfinite(d)) ctx.Fail("a finite number", &j);
  return d;
}

float Number(const Json& j, LoadContext& ctx) {
  const double d = FiniteNumber(j, ctx);
  // 1e39 is a fine double and an infinite float.
  if (!std::isfinite(static_cast<float>(d))) ctx.Fail("a finite number within a float's range", &j);
  return static_cast<float>(d);
}

template <int N>
void Floats(const Json& j, float* out, LoadContext& ctx, const char* what) {
  // The length must be exactly N; `what` is the shape the message asks for.
  if (!j.is_array() || j.size() != N) ctx.Fail(what, &j);
  for (int i = 0; i < N; ++i) {
    // The index joins the path while its element is read, so an error points at that element and
    // not at the whole array. Elements before a bad one have already been written to `out`.
    ctx.Push(static_cast<size_t>(i));
    out[i] = Number(j[static_cast<size_t>(i)], ctx);
    ctx.Pop();
  }
}

}  // namespace

namespace json_access {
bool IsNull(const Json& j) { return j.is_null(); }
size_t ArraySize(const Json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("an array", &j);
  return j.size();
}
// Does no bounds check: `i` must be below what ArraySize returned.
const Json& At(const Json& j, size_t i) { return j[i]; }
std::string String(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("a string", &j);
  return j.get<std::string>();
}
}  // namespace json_access

void FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext& ctx) {
  if (!j.is_boolean()) ctx.Fail("true or false", &j);
  out = j.get<bool>();
}
void FieldCodec<int>::Read(const Json& j, int& out, LoadContext& ctx) {
  // A number written with a fraction is refused even when it is whole, such as 3.0.
  if (!j.is_number_integer()) ctx.Fail("an integer", &j);
  // Read wide first so the range test sees the full value: 3000000000 is reported instead of being
  // cut down to 32 bits.
  long long v = j.get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) ctx.Fail("an integer in 32 bits", &j);
  out = static_cast<int>(v);
}
void FieldCodec<float>::Read(const Json& j, float& out, LoadContext& ctx) { out = Number(j, ctx); }
void FieldCodec<double>::Read(const Json& j, double& out, LoadContext& ctx) { out = FiniteNumber(j, ctx); }
void FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx) {
  out = json_access::String(j, ctx);
}
void FieldCodec<glm::vec2>::Read(const Json& j, glm::vec2& out, LoadContext& ctx) {
  Floats<2>(j, &out.x, ctx, "[x, y]");
}
void FieldCodec<glm::vec3>::Read(const Json& j, glm::vec3& out, LoadContext& ctx) {
  Floats<3>(j, &out.x, ctx, "[x, y, z]");
}
void FieldCodec<glm::vec4>::Read(const Json& j, glm::vec4& out, LoadContext& ctx) {
  if (j.is_string()) {
    if (std::optional<glm::vec4> c = ParseColor(j.get<std::string>())) {
      out = *c;
      return;
    }
    ctx.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\", a colour name or [r, g, b, a]", &j);
  }
  // Three numbers are a colour without alpha, which becomes opaque. This must come before the
  // four-number read, which would refuse the array.
  if (j.is_array() && j.size() == 3) {
    Floats<3>(j, &out.x, ctx, "[r, g, b]");
    out.w = 1;
    return;
  }
  Floats<4>(j, &out.x, ctx, "[r, g, b, a] or a colour \"#RRGGBBAA\"");
}
// The file holds three angles, not the four quaternion components.
void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, LoadContext& ctx) {
  glm::vec3 e;
  Floats<3>(j, &e.x, ctx, "Euler degrees [x, y, z]");
  out = Transform::QuatFromEuler(e);
}
// The cast is unchecked and relies on assets of kind "template" being Template objects. A null
// value leaves an empty name and a null pointer.
void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& out, LoadContext& ctx) {
  out.ptr = std::static_pointer_cast<const Template>(ctx.ReadAsset(j, "template", out.name));
}
void FieldCodec<OperationRef>::Read(const Json& j, OperationRef& out, LoadContext& ctx) {
  // Cleared first, so null means no operation and a reused field keeps nothing of its old value.
  out = {};
  if (j.is_null()) return;
  std::string s = json_access::String(j, ctx);
  // First slash and last dot: "#door/Door.Open" gives type "Door", operation "Open" and the
  // reference "#door/Door". A dot before the slash, as in "#a.b/Door", belongs to the id, so that
  // text is refused for lacking an operation. The leading '#' is required, so "^#id" is not
  // accepted here.
  auto slash = s.find('/');
  auto dot = s.rfind('.');
  if (s.empty() || s[0] != '#' || slash == std::string::npos || dot == std::string::npos || dot < slash)
    ctx.Fail("an operation \"#id/Type.Operation\"", &j);
  std::string typeName = s.substr(slash + 1, dot - slash - 1);
  std::string op = s.substr(dot + 1);
  const Registry::ComponentInfo* info = ctx.engine.registry().Find(typeName);
  if (!info) ctx.Fail("a registered component type, not " + Excerpt(typeName), &j);
  const Registry::OperationInfo* opInfo = info->FindOperation(op);
  if (!opInfo) {
    std::string ops;
    // Lists the operations the type does have, so the message shows the valid choices.
    for (const auto& o : info->operations) ops += (ops.empty() ? "" : ", ") + o.name;
    ctx.Fail("an operation of " + typeName + " (" + (ops.empty() ? "it has none" : ops) + "), not " + Excerpt(op), &j);
  }
  auto call = opInfo->call;
  auto isA = info->isA;
  // `out` is captured by reference and filled in when ResolveReferences runs, so it must stay at
  // the same address until then. `call` and `isA` are copied into the callbacks.
  ctx.DeferReference(s.substr(0, dot), true, [isA](Component& c) { return isA(c); },
                     [&out, call](Entity*, Component* c) {
                       out.target = Handle<Component>(c);
                       out.call = call;
                     });
}

// Passes this map to each field that has a remap function; other fields, and records of
// unregistered types, stay as they are.
void ObjectMap::RemapRecord(std::type_index type, void* record) const {
  const Registry::RecordInfo* info = registry_.FindRecord(type);
  if (!info) return;
  for (const auto& f : info->fields)
    if (f.remap) f.remap(f.member.get(), record, *this);
}

const Registry::FieldInfo* Registry::ComponentInfo::FindField(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const Registry::OperationInfo* Registry::ComponentInfo::FindOperation(const std::string& n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// Both maps keep raw pointers to the info that components_ owns. They stay valid when the vector
// grows, since moving a unique_ptr does not move its object. Registering a name again makes
// lookups by name return the newer info.
void Registry::AddComponentInfo(std::unique_ptr<ComponentInfo> info) {
  byName_[info->name] = info.get();
  byType_[info->type] = info.get();
  components_.push_back(std::move(info));
}

const Registry::ComponentInfo* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}
const Registry::ComponentInfo* Registry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}
// Looks up the object's dynamic type, not Component, and needs an exact match: an unregistered
// subclass is not found through its base.
const Registry::ComponentInfo* Registry::Find(const Component& c) const { return Find(std::type_index(typeid(c))); }
const Registry::RecordInfo* Registry::FindRecord(std::type_index t) const {
  auto it = records_.find(t);
  return it == records_.end() ? nullptr : &it->second;
}
const Registry::SceneSection* Registry::FindSection(const std::string& key) const {
  auto it = sections_.find(key);
  return it == sections_.end() ? nullptr : &it->second;
}

// Gives "" for an unregistered type or an unnamed value. When two names share a value, the one
// listed first is returned.
std::string Registry::EnumName(std::type_index t, int value) const {
  auto it = enums_.find(t);
  if (it == enums_.end()) return {};
  for (const auto& [n, v] : it->second.values)
    if (v == value) return n;
  return {};
}

// Enums are read by exact name, so a number is refused even if it equals a valid value. The list
// of names is built up front because both messages below use it.
int Registry::EnumValue(std::type_index t, const Json& j, LoadContext& ctx) const {
  auto it = enums_.find(t);
  if (it == enums_.end()) ctx.Fail("a value of an enumeration that is not registered");
  std::string names;
  for (const auto& [n, v] : it->second.values) names += (names.empty() ? "" : ", ") + n;
  if (!j.is_string()) ctx.Fail("a name of " + it->second.name + " (" + names + ")", &j);
  std::string s = j.get<std::string>();
  for (const auto& [n, v] : it->second.values)
    if (n == s) return v;
  ctx.Fail("a name of " + it->second.name + " (" + names + ")", &j);
}

// True means the operation was found and called, not that it succeeded: an exception reported by
// CallGuarded still gives true. A LoadError passes through to the caller.
bool Registry::Invoke(Component& c, const std::string& operation) const {
  const ComponentInfo* info = Find(c);
  if (!info) return false;
  const OperationInfo* op = info->FindOperation(operation);
  if (!op) return false;
  CallGuarded(c, op->name.c_str(), [&] { op->call(c); });
  return true;
}

// Calls the operation on each component that has it and returns whether there was one. Components
// destroyed during the walk read as null and are skipped; ones added during it are not called.
bool Registry::InvokeOnEntity(Entity& e, const std::string& operation) const {
  bool any = false;
  // An operation may add or remove components: walk a snapshot of handles.
  std::vector<Handle<Component>> targets;
  for (const auto& c : e.components()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.Get()) any |= Invoke(*c, operation);
  return any;
}

std::vector<std::string> Registry::ComponentNames() const {
  std::vector<std::string> out;
  for (const auto& [n, i] : byName_) out.push_back(n);
  return out;
}

std::string LoadContext::path() const {
  std::string p;
  for (const auto& s : path_) p += s;
  return p.empty() ? "/" : p;
}

// Always throws, which callers depend on: many use the checked value right after the call. A
// string "ten" where an int belongs reads: FILE: PATH: expected an integer, got the string "ten".
void LoadContext::Fail(const std::string& expected, const Json* got) const {
  std::string msg = file + ": " + path() + ": expected " + expected;
  if (got) msg += ", got " + Describe(*got);
  throw LoadError(msg);
}

// A context given its own table uses that one in place of the engine's.
Layers& LoadContext::layers() const { return layers_ ? *layers_ : engine.layers(); }

int LoadContext::Layer(const std::string& name, const Json* where) {
  Layers& table = layers();
  // With addsLayers_ an unknown name is added and -1 means the table is full; otherwise -1 means
  // the name is unknown. Hence the two messages.
  const int layer = addsLayers_ ? table.Add(name) : table.NameToLayer(name);
  if (layer < 0) Fail(addsLayers_ ? "at most 32 layers" : "a layer named in the scene's \"layers\"", where);
  return layer;
}

// emplace does not overwrite, so a repeated id is caught here and not silently pointed at the
// later entity.
void LoadContext::AddId(const std::string& id, Entity* e) {
  if (!ids_.emplace(id, e).second) Fail("a unique id, but " + Excerpt(id) + " is used twice");
}

// Checks just the form of the reference; the lookup waits, so a value may name an entity that
// appears later in the file.
void LoadContext::DeferReference(const std::string& ref, bool wantComponent, std::function<bool(Component&)> accepts,
                                 Apply apply) {
  const bool outer = ref.rfind("^#", 0) == 0;
  // At least one character must follow the prefix: "^#a" has three, "#a" has two.
  if (outer ? ref.size() < 3 : ref.size() < 2 || ref[0] != '#') {
    Json j = ref;
    Fail(wantComponent ? "a reference \"#id\" or \"#id/Type\"" : "a reference \"#id\"", &j);
  }
  outerSeen_ |= outer;
  // The path is saved as text now, because path_ will have moved on by the time the reference is
  // resolved.
  pending_.push_back({ref, path(), wantComponent, std::move(accepts), std::move(apply), field_});
}

// With scopes {A, B}, "#x" is looked up in A alone, while "^#x" tries B and then ids_, so the
// nearest enclosing match wins. Without scopes, "#x" uses ids_ and "^#x" finds nothing.
Entity* LoadContext::FindId(const Pending& p, const std::string& id, bool outer) const {
  auto in = [&](const Ids& ids) -> Entity* {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  };
  const Scopes* scopes = p.field.scopes.get();
  if (!outer) return scopes ? in(scopes->front()) : in(ids_);
  // A template's own "^#id" looks outwards only, never at its own ids.
  if (!scopes) return nullptr;
  for (size_t i = 1; i < scopes->size(); ++i)
    if (Entity* e = in((*scopes)[i])) return e;
  return in(ids_);
}

// Applies the queued references in the order they were read and empties the queue at the end. An
// apply callback must not defer another reference, since growing pending_ would invalidate this
// loop.
void LoadContext::ResolveReferences() {
  openFields_.clear();
  for (auto& p : pending_) {
    auto fail = [&](const std::string& what) {
      const std::string of = p.field.origin.empty() ? "" : " (" + p.field.origin + ")";
      throw LoadError(file + ": " + p.path + ": reference " + Excerpt(p.ref) + of + what);
    };
    const bool outer = p.ref[0] == '^';
    // Drops "^#" or "#", then splits at the first slash: "^#door/Door" becomes id "door" and type
    // "Door".
    std::string id = p.ref.substr(outer ? 2 : 1);
    std::string typeName;
    auto slash = id.find('/');
    if (slash != std::string::npos) {
      typeName = id.substr(slash + 1);
      id = id.substr(0, slash);
    }
    Entity* e = FindId(p, id, outer);
    if (!e) {
      if (!outer) fail(" names no entity of this file");
      // When outer references may stay open, a miss is no error: the field's key is noted once,
      // even if several of its references miss, and apply is not called for them.
      if (keepsOuterOpen_ && p.field.key >= 0) {
        if (std::find(openFields_.begin(), openFields_.end(), p.field.key) == openFields_.end())
          openFields_.push_back(p.field.key);
        continue;
      }
      if (!p.field.scopes) fail(": expected \"^#id\" only in a template (it names an id of the file placing it)");
      fail(" names no entity of this file or of the templates around the value");
    }
    if (!p.wantComponent) {
      // An entity field refuses "#id/Type" instead of ignoring the type.
      if (!typeName.empty()) fail(": expected an entity reference \"#id\"");
      p.apply(e, nullptr);
      continue;
    }
    const Registry::ComponentInfo* info = nullptr;
    if (!typeName.empty()) {
      info = engine.registry().Find(typeName);
      if (!info) fail(": no component type " + Excerpt(typeName));
    }
    Component* found = nullptr;
    // Takes the first component, in the entity's order, that passes both the written type and the
    // field's own test. With neither given, that is simply the first one, so order matters when
    // several would fit.
    for (const auto& c : e->components()) {
      if (info && !info->isA(*c)) continue;
      if (p.accepts && !p.accepts(*c)) continue;
      found = c.get();
      break;
    }
    if (!found) fail(": entity " + Excerpt(id) + " has no component of the expected type");
    p.apply(e, found);
  }
  pending_.clear();
}

// Walks the keys in the JSON, not the record's fields, so a field left out keeps the value already
// in `out`. An unknown key is an error, which catches misspelt names.
void LoadContext::ReadRecord(const Json& j, std::type_index type, void* out) {
  const Registry::RecordInfo* info = engine.registry().FindRecord(type);
  if (!info) Fail("a value of a registered record type");
  if (!j.is_object()) Fail("an object (" + info->name + ")", &j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Registry::FieldInfo* f = nullptr;
    for (const auto& fi : info->fields)
      if (fi.name == it.key()) f = &fi;
    // Pushed before the unknown-key check so that the error's path ends in the offending key.
    Push(it.key());
    if (!f) {
      std::string names;
      for (const auto& fi : info->fields) names += (names.empty() ? "" : ", ") + fi.name;
      Fail("a field of " + info->name + " (" + names + ")");
    }
    f->read(out, it.value(), *this);
    Pop();
  }
}

int LoadContext::ReadEnum(const Json& j, std::type_index type) { return engine.registry().EnumValue(type, j, *this); }

// Null means no asset: the name is empty and the pointer null. For kind "template", the text
// "template:enemy" gives the name "enemy"; a missing or different prefix is an error.
std::shared_ptr<const void> LoadContext::ReadAsset(const Json& j, const std::string& kind, std::string& nameOut) {
  nameOut.clear();
  if (j.is_null()) return nullptr;
  std::string s = json_access::String(j, *this);
  std::string prefix = kind + ":";
  if (s.rfind(prefix, 0) != 0) Fail("\"" + prefix + "NAME\"", &j);
  nameOut = s.substr(prefix.size());
  try {
    return engine.assets().Get(kind, nameOut);
  } catch (const LoadError& e) {
    // Puts the file and path of the value that asked for the asset in front of the asset's own
    // error.
    throw LoadError(file + ": " + path() + ": " + e.what());
  }
}

}  // namespace engine
