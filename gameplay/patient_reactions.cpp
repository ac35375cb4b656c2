#include "gameplay/patient_reactions.h"

#include "engine/input.h"
#include "engine/reflect.h"

namespace ht {

HT_REGISTER(SetExpression) {
  t.field("happyGO", &SetExpression::happyGO);
  t.field("normalGO", &SetExpression::normalGO);
  t.field("painGO", &SetExpression::painGO);
  t.field("simpleGO", &SetExpression::simpleGO);
  t.field("painExtreme", &SetExpression::painExtreme);
  t.op("Happy", &SetExpression::Happy);
  t.op("Normal", &SetExpression::Normal);
  t.op("Pain", &SetExpression::Pain);
  t.op("Simple", &SetExpression::Simple);
  t.op("PainExtreme", &SetExpression::PainExtreme);
}

void SetExpression::Show(const Ref<GameObject>& face) {
  for (const Ref<GameObject>* f : {&happyGO, &normalGO, &painGO, &simpleGO, &painExtreme})
    if (GameObject* g = f->get()) g->SetActive(false);
  if (GameObject* g = face.get()) g->SetActive(true);
}

void SetExpression::Happy() {
  Show(happyGO);
}
void SetExpression::Normal() {
  Show(normalGO);
}
void SetExpression::Simple() {
  Show(simpleGO);
}
void SetExpression::PainExtreme() {
  Show(painExtreme);
}

void SetExpression::Pain() {
  Show(painGO);
  // A delayed call, so a later face does not cancel the return to happy.
  Invoke("Happy", 4);
}

void SetExpression::Update() {
  if (Input::GetKeyDown(Key::Q)) Happy();
  if (Input::GetKeyDown(Key::W)) Normal();
  if (Input::GetKeyDown(Key::E)) Pain();
  if (Input::GetKeyDown(Key::R)) Simple();
}

}  // namespace ht
