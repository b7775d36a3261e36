#pragma once
// Whether a character is alive. Games set it on the entities that can die;
// editor tools watch its changes.

namespace zorv {

struct LifeStateComponent {
    bool alive = true;  // first: watchers read the alive flag
    float timer = 0.0f;
};

}  // namespace zorv
