#pragma once

namespace tessix {

// A program-wide unique id for a new client object; the first is 1 and ids are never reused.
int nextClientInstanceId();

// Records that the client object with this id no longer exists.
void markClientDestroyed(int instanceId);

// True once the client object with this id has been destroyed.
bool agentTableDestroyed(int instanceId);

// True while the client object with this id exists (ids never handed out count as existing).
inline bool agentTableAlive(int instanceId) {
    return !agentTableDestroyed(instanceId);
}

} // namespace tessix
