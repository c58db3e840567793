// Finding objects and components: by type, name, path and tag, up and down
// the hierarchy, with and without inactive objects.
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Exercises the ways to find objects and components in one fixed tree. Marker and DerivedMarker
// have no behaviour and exist only to be found, the second showing that a search by base type also
// matches derived types. SetUp mixes active and inactive branches, and the tests compare what each
// lookup returns with and without its flag for inactive objects. Several tests switch objects off
// or reorder them midway, so the later checks in a test depend on the earlier steps.
class Marker : public Behaviour {
  VESK_COMPONENT(Marker, Behaviour)
};
VESK_REGISTER(Marker)

class DerivedMarker : public Marker {
  VESK_COMPONENT(DerivedMarker, Marker)
};
VESK_REGISTER(DerivedMarker)

namespace test {
namespace {

class Lookups : public CoreTest {
 protected:
  // Root
  //   A (Marker)
  //     A1 (Marker)
  //   B (inactive, Marker)
  //     B1 (Marker)
  //   C (DerivedMarker, tag Player)
  void SetUp() override {
    CoreTest::SetUp();
    root = Make("Root");
    a = Make("A", root->transform());
    a1 = Make("A1", a->transform());
    b = Make("B", root->transform());
    b1 = Make("B1", b->transform());
    c = Make("C", root->transform());
    // C is left out because it gets a DerivedMarker, so it matches a search for Marker without
    // having a plain one.
    for (GameObject* g : {a, a1, b, b1}) g->AddComponent<Marker>();
    c->AddComponent<DerivedMarker>();
    c->SetTag("Player");
    // Only B's own flag is cleared; B1 is inactive merely through its parent.
    b->SetActive(false);
  }
  static std::vector<std::string> Names(const std::vector<Marker*>& ms) {
    std::vector<std::string> out;
    for (auto* m : ms) out.push_back(m->name());
    return out;
  }
  GameObject *root, *a, *a1, *b, *b1, *c;
};

TEST_F(Lookups, FindObjectOfTypeSkipsInactiveAndDisabled) {
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject(), a);
  // This takes A1 out too, which leaves C as the only active match.
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject(), c)
      << "B and its child are inactive; C's type derives from Marker";
  // C's object is still active: a disabled component is skipped for its own sake.
  c->GetComponent<DerivedMarker>()->SetEnabled(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>(true)->gameObject(), a);
  // Four plain Markers and one DerivedMarker, with inactive objects and the disabled component
  // counted.
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 5u);
  EXPECT_EQ(FindObjectOfType<DerivedMarker>(true)->gameObject(), c);
}

TEST_F(Lookups, FindByNameAndPathSeesOnlyActiveObjects) {
  // A bare name matches at any depth, while a name with slashes is followed from a root object; a
  // leading slash is optional.
  EXPECT_EQ(GameObject::Find("A1"), a1);
  EXPECT_EQ(GameObject::Find("Root/A/A1"), a1);
  EXPECT_EQ(GameObject::Find("/Root/A"), a);
  EXPECT_EQ(GameObject::Find("Root"), root);
  EXPECT_EQ(GameObject::Find("B1"), nullptr);
  EXPECT_EQ(GameObject::Find("Root/B/B1"), nullptr);
  EXPECT_EQ(GameObject::Find("A/A1"), nullptr) << "a path starts at a root object";
  EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
  // The path is relative to the transform and starts with a child's name, so Root itself is not
  // part of it.
  EXPECT_EQ(root->transform()->Find("B/B1"), b1->transform()) << "Transform.Find sees inactive children";
}

TEST_F(Lookups, FindWithTag) {
  EXPECT_EQ(GameObject::FindWithTag("Player"), c);
  EXPECT_EQ(GameObject::FindWithTag("Respawn"), nullptr);
  c->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  a->SetTag("Player");
  a1->SetTag("Player");
  // C still carries the tag but is inactive, so it is left out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, a1}));

  LogCapture log;
  a->SetTag("NoSuchTag");
  // An unknown tag is refused with one log line and the previous tag stays.
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(log.Count("NoSuchTag"), 1);
}

TEST_F(Lookups, GetComponentInParentWalksUpActiveObjects) {
  // The search begins at the object itself, so A1 finds its own Marker before A's.
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->gameObject(), a1);
  EXPECT_EQ(a1->GetComponentInParent<DerivedMarker>(), nullptr);
  EXPECT_EQ(root->GetComponentInParent<Marker>(), nullptr);
  GameObject* deep = Make("Deep", a1->transform());
  EXPECT_EQ(deep->GetComponentInParent<Marker>()->gameObject(), a1);
  // B1 and B are both inactive and are passed over, and Root has no Marker; with true, B1 itself
  // is the first match.
  EXPECT_EQ(b1->GetComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(b1->GetComponentInParent<Marker>(true)->gameObject(), b1);
}

TEST_F(Lookups, GetComponentsInChildrenInHierarchyOrder) {
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"A", "A1", "C"}));
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>(true)),
            (std::vector<std::string>{"A", "A1", "B", "B1", "C"}));
  // Moves B to the front without creating anything, which shows that results follow sibling order
  // and not creation order.
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>(true)),
            (std::vector<std::string>{"B", "B1", "A", "A1", "C"}));
  // B is first among the siblings now but inactive, so the single lookup moves on to A.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->gameObject(), a);
  EXPECT_EQ(b->GetComponentsInChildren<Marker>().size(), 0u);
}

TEST_F(Lookups, GetComponentMatchesDerivedTypes) {
  EXPECT_NE(c->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(a->GetComponent<DerivedMarker>(), nullptr);
  EXPECT_NE(a->GetComponent<Transform>(), nullptr);
  // A now holds a Marker and a DerivedMarker, and a search for the base type returns both.
  a->AddComponent<DerivedMarker>();
  EXPECT_EQ(a->GetComponents<Marker>().size(), 2u);
}

}  // namespace
}  // namespace test
}  // namespace vesk
