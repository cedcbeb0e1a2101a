// What the loader knows of each component class: its name, how to make one,
// its designer-set fields and its argument-less public operations (buttons and
// animation events call these by name). One registration block per class:
//
//   void FlightModel::Register(engine::Registry& r) {
//     r.Register<FlightModel>("FlightModel")
//         .Field("forwardSpeed", &FlightModel::forwardSpeed)
//         .Operation("Boost", &FlightModel::Boost)
//         .Validate([](FlightModel& f) { return f.tiltMax > 0 ? "" : "tiltMax must be > 0"; });
//   }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;
class Entity;
class Layers;
class Registry;
class Template;
class LoadContext;
using Json = nlohmann::json;

// A template named in data ("template:bullet").
struct TemplateRef {
  std::string name;
  std::shared_ptr<const Template> ptr;
  const Template* get() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

// An argument-less operation of a component named in data ("#id/Type.Operation").
struct OperationRef {
  Handle<Component> target;
  std::function<void(Component&)> call;
  // False when the target is gone or nothing is bound. An exception it
  // throws is reported, and the caller goes on (HookGuard.h).
  bool Invoke() const {
    Component* c = target.Get();
    if (!c || !call) return false;
    CallGuarded(*c, "a bound operation", [&] { call(*c); });
    return true;
  }
};

// Non-template JSON access, so headers need only json_fwd.
namespace json_access {
bool IsNull(const Json& j);
size_t ArraySize(const Json& j, LoadContext& ctx);  // fails unless an array
const Json& At(const Json& j, size_t i);
std::string String(const Json& j, LoadContext& ctx);  // fails unless a string
}  // namespace json_access

// The two trees of a template being copied (Template::Build): for an entity
// or component of the template's prototype, its counterpart in the copy.
class ObjectMap {
 public:
  explicit ObjectMap(const Registry& registry) : registry_(registry) {}
  virtual ~ObjectMap() = default;
  // Null when the object is not one of the prototype's.
  virtual Object* Find(const Object* prototype) const = 0;
  // Re-points the handles inside a plain record registered with RegisterRecord.
  void RemapRecord(std::type_index type, void* record) const;

 private:
  const Registry& registry_;
};

// What a copied field value does with the handles it holds: those naming the
// prototype's objects are re-pointed at the copy's. kMayHold is false for
// types that cannot hold one, so their fields cost nothing to remap.
template <class M, class Enable = void>
struct FieldRemap {
  static constexpr bool kMayHold = std::is_class_v<M>;  // a plain record, perhaps
  static void Apply(M& value, const ObjectMap& map) { map.RemapRecord(std::type_index(typeid(M)), &value); }
};
template <class T>
struct FieldRemap<Handle<T>> {
  static constexpr bool kMayHold = true;
  static void Apply(Handle<T>& h, const ObjectMap& map) {
    if (T* t = h.Get())
      if (Object* o = map.Find(t)) h = Handle<T>(static_cast<T*>(o));
  }
};
template <class M>
struct FieldRemap<std::vector<M>> {
  static constexpr bool kMayHold = FieldRemap<M>::kMayHold;
  static void Apply(std::vector<M>& v, const ObjectMap& map) {
    if constexpr (kMayHold)
      for (M& m : v) FieldRemap<M>::Apply(m, map);
  }
};
template <class M>
struct FieldRemapNone {
  static constexpr bool kMayHold = false;
  static void Apply(M&, const ObjectMap&) {}
};
template <>
struct FieldRemap<std::string> : FieldRemapNone<std::string> {};
template <>
struct FieldRemap<glm::vec2> : FieldRemapNone<glm::vec2> {};
template <>
struct FieldRemap<glm::vec3> : FieldRemapNone<glm::vec3> {};
template <>
struct FieldRemap<glm::vec4> : FieldRemapNone<glm::vec4> {};
template <>
struct FieldRemap<glm::quat> : FieldRemapNone<glm::quat> {};
template <>
struct FieldRemap<TemplateRef> : FieldRemapNone<TemplateRef> {};
template <class T>
struct FieldRemap<AssetRef<T>> : FieldRemapNone<AssetRef<T>> {};
template <>
struct FieldRemap<OperationRef> {
  static constexpr bool kMayHold = true;
  static void Apply(OperationRef& op, const ObjectMap& map) { FieldRemap<Handle<Component>>::Apply(op.target, map); }
};

template <class M, class Enable = void>
struct FieldCodec {
  // Any other class type is a plain record registered with RegisterRecord.
  static void Read(const Json& j, M& out, LoadContext& ctx);
};
template <>
struct FieldCodec<bool> { static void Read(const Json&, bool&, LoadContext&); };
template <>
struct FieldCodec<int> { static void Read(const Json&, int&, LoadContext&); };
template <>
struct FieldCodec<float> { static void Read(const Json&, float&, LoadContext&); };
template <>
struct FieldCodec<double> { static void Read(const Json&, double&, LoadContext&); };
template <>
struct FieldCodec<std::string> { static void Read(const Json&, std::string&, LoadContext&); };
template <>
struct FieldCodec<glm::vec2> { static void Read(const Json&, glm::vec2&, LoadContext&); };
template <>
struct FieldCodec<glm::vec3> { static void Read(const Json&, glm::vec3&, LoadContext&); };
// Colours: [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> { static void Read(const Json&, glm::vec4&, LoadContext&); };
// Rotations as Euler degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> { static void Read(const Json&, glm::quat&, LoadContext&); };
template <>
struct FieldCodec<TemplateRef> { static void Read(const Json&, TemplateRef&, LoadContext&); };
template <>
struct FieldCodec<OperationRef> { static void Read(const Json&, OperationRef&, LoadContext&); };

class Registry {
 public:
  using FieldReader = std::function<void(void* object, const Json& value, LoadContext& ctx)>;
  using FieldCopier = void (*)(const void* member, void* to, const void* from);
  using FieldRemapper = void (*)(const void* member, void* object, const ObjectMap& map);
  struct FieldInfo {
    std::string name;
    FieldReader read;
    // Templates copy a field from their prototype; `member` is the field's
    // member pointer, kept here so that both calls are plain functions.
    std::shared_ptr<const void> member;
    FieldCopier copy = nullptr;
    FieldRemapper remap = nullptr;  // null when the field can hold no handle
  };
  struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
  };
  struct ComponentInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isA;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<std::function<std::string(Component&)>> validators;  // "" when fine
    // Checks against the layer table of the scene being read (a template's own
    // copy is not checked: it learns its layers where it is placed).
    std::vector<std::function<std::string(Component&, const Layers&)>> sceneValidators;
    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
  };
  struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
  };
  using SceneSection = std::function<void(const Json& value, LoadContext& ctx)>;

  // A field of an object reached through `cast` (void* to the owning class).
  template <class M, class C, class Cast, class ConstCast>
  static FieldInfo MakeField(const std::string& name, M C::*member, Cast cast, ConstCast) {
    using Member = M C::*;
    FieldInfo f;
    f.name = name;
    f.read = [member, cast](void* o, const Json& j, LoadContext& ctx) { FieldCodec<M>::Read(j, cast(o)->*member, ctx); };
    f.member = std::make_shared<const Member>(member);
    static constexpr Cast kCast{};
    static constexpr ConstCast kConstCast{};
    if constexpr (std::is_copy_assignable_v<M>)
      f.copy = [](const void* m, void* to, const void* from) {
        const Member mp = *static_cast<const Member*>(m);
        kCast(to)->*mp = kConstCast(from)->*mp;
      };
    if constexpr (FieldRemap<M>::kMayHold)
      f.remap = [](const void* m, void* o, const ObjectMap& map) {
        FieldRemap<M>::Apply(kCast(o)->*(*static_cast<const Member*>(m)), map);
      };
    return f;
  }

  template <class T>
  class ComponentBuilder {
   public:
    explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}
    template <class M, class C>
    ComponentBuilder& Field(const std::string& name, M C::*member) {
      info_.fields.push_back(MakeField<M>(
          name, member, [](void* o) { return static_cast<T*>(static_cast<Component*>(o)); },
          [](const void* o) { return static_cast<const T*>(static_cast<const Component*>(o)); }));
      return *this;
    }
    template <class C>
    ComponentBuilder& Operation(const std::string& name, void (C::*op)()) {
      info_.operations.push_back({name, [op](Component& c) { (static_cast<T&>(c).*op)(); }});
      return *this;
    }
    ComponentBuilder& Validate(std::function<std::string(T&)> check) {
      info_.validators.push_back([check](Component& c) { return check(static_cast<T&>(c)); });
      return *this;
    }
    // A check that needs the layers of the scene being loaded (which, during a
    // background load, are not yet the running scene's).
    ComponentBuilder& ValidateInScene(std::function<std::string(T&, const Layers&)> check) {
      info_.sceneValidators.push_back(
          [check](Component& c, const Layers& layers) { return check(static_cast<T&>(c), layers); });
      return *this;
    }
    // Takes the fields, operations and checks of a registered base class.
    ComponentBuilder& Inherit(const ComponentInfo& base) {
      info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
      info_.operations.insert(info_.operations.end(), base.operations.begin(), base.operations.end());
      info_.validators.insert(info_.validators.end(), base.validators.begin(), base.validators.end());
      info_.sceneValidators.insert(info_.sceneValidators.end(), base.sceneValidators.begin(),
                                   base.sceneValidators.end());
      return *this;
    }

   private:
    ComponentInfo& info_;
  };

  template <class R>
  class RecordBuilder {
   public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M>
    RecordBuilder& Field(const std::string& name, M R::*member) {
      info_.fields.push_back(MakeField<M>(
          name, member, [](void* o) { return static_cast<R*>(o); }, [](const void* o) { return static_cast<const R*>(o); }));
      return *this;
    }

   private:
    RecordInfo& info_;
  };

  // Abstract classes register with a null factory (they can be a base, not built).
  template <class T>
  ComponentBuilder<T> Register(const std::string& name) {
    auto info = std::make_unique<ComponentInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    ComponentInfo& ref = *info;
    AddComponentInfo(std::move(info));
    return ComponentBuilder<T>(ref);
  }
  template <class R>
  RecordBuilder<R> RegisterRecord(const std::string& name) {
    RecordInfo& info = records_[std::type_index(typeid(R))];
    info.name = name;
    info.fields.clear();
    return RecordBuilder<R>(info);
  }
  template <class E>
  void RegisterEnum(const std::string& name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo& info = enums_[std::type_index(typeid(E))];
    info.name = name;
    info.values.clear();
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
  }
  void RegisterSceneSection(const std::string& key, SceneSection handler) { sections_[key] = std::move(handler); }

  const ComponentInfo* Find(const std::string& name) const;
  const ComponentInfo* Find(const Component& c) const;
  const ComponentInfo* Find(std::type_index t) const;
  const RecordInfo* FindRecord(std::type_index t) const;
  const SceneSection* FindSection(const std::string& key) const;
  // Name of the enum value, or "" if it has none.
  std::string EnumName(std::type_index t, int value) const;
  // Fails through ctx when the name is not a value of the enum.
  int EnumValue(std::type_index t, const Json& j, LoadContext& ctx) const;

  // Calls the named operation on the component; false when it has none. An
  // exception it throws is reported, and the caller goes on (HookGuard.h).
  bool Invoke(Component& c, const std::string& operation) const;
  // Calls it on every component of the entity that has it; false when none has.
  bool InvokeOnEntity(Entity& e, const std::string& operation) const;

  std::vector<std::string> ComponentNames() const;

 private:
  struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
  };
  void AddComponentInfo(std::unique_ptr<ComponentInfo> info);

  std::vector<std::unique_ptr<ComponentInfo>> components_;
  std::map<std::string, ComponentInfo*> byName_;
  std::map<std::type_index, ComponentInfo*> byType_;
  std::map<std::type_index, RecordInfo> records_;
  std::map<std::type_index, EnumInfo> enums_;
  std::map<std::string, SceneSection> sections_;
};

// State of one file being read: where we are in it (for messages), the ids of
// its entities and the references still to resolve once the whole file is read.
//
// "#id" names an entity of the file that holds the reference. In a template,
// "^#id" names one of the file that places the template (a scene, or a
// template around it, outwards): a tile's structures reach the scene's game
// manager so. The template keeps such a field open, and each file that places
// a copy reads that field again for the copy, with the template's ids first.
// A copy made at run time (Engine::Instantiate) has the field empty.
class LoadContext {
 public:
  using Ids = std::map<std::string, Entity*>;
  // The files around a value read again for a placed copy, innermost first:
  // [0] the template that wrote it ("#id"), then those that placed that one
  // ("^#id", before this file's own ids).
  using Scopes = std::vector<Ids>;
  // The field being read: `key` the reader's number for it (-1: none kept),
  // `scopes` null for a value of this file, `origin` where the value was
  // written when it is not this file ("file: path").
  struct FieldScope {
    int key = -1;
    std::shared_ptr<const Scopes> scopes;
    std::string origin;
  };

  LoadContext(Engine& engine, std::string file) : engine(engine), file(std::move(file)) {}
  Engine& engine;
  std::string file;

  // A template's reader: "^#id" that no file around it names yet stays open.
  void KeepOuterReferencesOpen(bool keep) { keepsOuterOpen_ = keep; }
  void BeginField(FieldScope scope) {
    field_ = std::move(scope);
    outerSeen_ = false;
  }
  // True when the field read since BeginField held a "^#id" reference.
  bool EndField() {
    field_ = {};
    return outerSeen_;
  }
  // After ResolveReferences: the keys of fields whose "^#id" stayed open.
  const std::vector<int>& openFields() const { return openFields_; }
  const Ids& ids() const { return ids_; }

  // Keys come from the file: a path quotes them as short printable excerpts.
  void Push(const std::string& key) { path_.push_back(std::string(1, '/').append(Excerpt(key, false))); }
  void Push(size_t index) { path_.push_back(std::string(1, '/').append(std::to_string(index))); }
  void Pop() { path_.pop_back(); }
  // Where we are, kept to come back to later (a scene read in steps).
  const std::vector<std::string>& pathParts() const { return path_; }
  void SetPathParts(std::vector<std::string> parts) { path_ = std::move(parts); }
  std::string path() const;
  // Throws LoadError "file: path: expected ..., got ...".
  [[noreturn]] void Fail(const std::string& expected, const Json* got = nullptr) const;

  // The layer table names are looked up in: a scene's own (while it is staged),
  // the running scene's by default. A template collects the names it uses
  // instead, and learns their numbers where it is placed.
  void UseLayers(Layers* table, bool addUnknown) {
    layers_ = table;
    addsLayers_ = addUnknown;
  }
  Layers& layers() const;
  bool addsLayers() const { return addsLayers_; }
  // The layer's number; fails through Fail when the table does not name it (or is full).
  int Layer(const std::string& name, const Json* where);

  // A "#id" or "#id/Type" reference; `apply` gets the entity and the component
  // (null for a plain entity reference) once the file is read.
  using Apply = std::function<void(Entity* e, Component* c)>;
  void DeferReference(const std::string& ref, bool wantComponent, std::function<bool(Component&)> accepts,
                      Apply apply);
  void AddId(const std::string& id, Entity* e);
  void ResolveReferences();

  void ReadRecord(const Json& j, std::type_index type, void* out);
  int ReadEnum(const Json& j, std::type_index type);
  std::shared_ptr<const void> ReadAsset(const Json& j, const std::string& kind, std::string& nameOut);

 private:
  struct Pending {
    std::string ref, path;
    bool wantComponent;
    std::function<bool(Component&)> accepts;
    Apply apply;
    FieldScope field;
  };
  // The entity the reference names, or null.
  Entity* FindId(const Pending& p, const std::string& id, bool outer) const;

  std::vector<std::string> path_;
  Layers* layers_ = nullptr;
  bool addsLayers_ = false;
  Ids ids_;
  std::vector<Pending> pending_;
  FieldScope field_;
  bool outerSeen_ = false;
  bool keepsOuterOpen_ = false;
  std::vector<int> openFields_;
};

template <class M, class Enable>
void FieldCodec<M, Enable>::Read(const Json& j, M& out, LoadContext& ctx) {
  static_assert(std::is_class_v<M>, "no reader for this field type");
  ctx.ReadRecord(j, std::type_index(typeid(M)), &out);
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& out, LoadContext& ctx) {
    out = static_cast<E>(ctx.ReadEnum(j, std::type_index(typeid(E))));
  }
};

template <class M>
struct FieldCodec<std::vector<M>> {
  static void Read(const Json& j, std::vector<M>& out, LoadContext& ctx) {
    size_t n = json_access::ArraySize(j, ctx);
    out.clear();
    out.resize(n);  // sized once: deferred references keep pointing at the elements
    for (size_t i = 0; i < n; ++i) {
      ctx.Push(i);
      FieldCodec<M>::Read(json_access::At(j, i), out[i], ctx);
      ctx.Pop();
    }
  }
};

template <class T>
struct FieldCodec<Handle<T>> {
  static void Read(const Json& j, Handle<T>& out, LoadContext& ctx) {
    out.Reset();
    if (json_access::IsNull(j)) return;
    std::string ref = json_access::String(j, ctx);
    if constexpr (std::is_base_of_v<Component, T>) {
      ctx.DeferReference(ref, true, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                         [&out](Entity*, Component* c) { out = Handle<T>(dynamic_cast<T*>(c)); });
    } else {
      ctx.DeferReference(ref, false, nullptr, [&out](Entity* e, Component*) { out = Handle<T>(e); });
    }
  }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static void Read(const Json& j, AssetRef<T>& out, LoadContext& ctx) {
    out.ptr = std::static_pointer_cast<const T>(ctx.ReadAsset(j, AssetTraits<T>::kind, out.name));
  }
};

}  // namespace engine
