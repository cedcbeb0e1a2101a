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
#include "engine/core/Object.h"

namespace engine {

class Engine;
class Entity;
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
  // False when the target is gone or nothing is bound.
  bool Invoke() const {
    Component* c = target.Get();
    if (!c || !call) return false;
    call(*c);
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
  struct FieldInfo {
    std::string name;
    FieldReader read;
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
    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
  };
  struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
  };
  using SceneSection = std::function<void(const Json& value, LoadContext& ctx)>;

  template <class T>
  class ComponentBuilder {
   public:
    explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}
    template <class M, class C>
    ComponentBuilder& Field(const std::string& name, M C::*member) {
      info_.fields.push_back({name, [member](void* o, const Json& j, LoadContext& ctx) {
                                FieldCodec<M>::Read(j, static_cast<T*>(static_cast<Component*>(o))->*member, ctx);
                              }});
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
    // Takes the fields, operations and checks of a registered base class.
    ComponentBuilder& Inherit(const ComponentInfo& base) {
      info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
      info_.operations.insert(info_.operations.end(), base.operations.begin(), base.operations.end());
      info_.validators.insert(info_.validators.end(), base.validators.begin(), base.validators.end());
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
      info_.fields.push_back({name, [member](void* o, const Json& j, LoadContext& ctx) {
                                FieldCodec<M>::Read(j, static_cast<R*>(o)->*member, ctx);
                              }});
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

  // Calls the named operation on the component; false when it has none.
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
class LoadContext {
 public:
  LoadContext(Engine& engine, std::string file) : engine(engine), file(std::move(file)) {}
  Engine& engine;
  std::string file;

  void Push(const std::string& key) { path_.push_back(std::string(1, '/').append(key)); }
  void Push(size_t index) { path_.push_back(std::string(1, '/').append(std::to_string(index))); }
  void Pop() { path_.pop_back(); }
  std::string path() const;
  // Throws LoadError "file: path: expected ..., got ...".
  [[noreturn]] void Fail(const std::string& expected, const Json* got = nullptr) const;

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
  };
  std::vector<std::string> path_;
  std::map<std::string, Entity*> ids_;
  std::vector<Pending> pending_;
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
