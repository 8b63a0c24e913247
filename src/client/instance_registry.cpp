/*
 * Hands out client ids from an atomic counter and keeps, under one mutex, the set of ids whose
 * objects are gone; that set only grows.
 */
#include "client/instance_registry.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace tessix {

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<int>& destroyedIds() {
    static std::unordered_set<int> ids;
    return ids;
}

} // namespace

int nextClientInstanceId() {
    // Pre-increment makes the first id 1.
    static std::atomic<int> counter{0};
    return ++counter;
}

void markClientDestroyed(int instanceId) {
    std::lock_guard lock(registryMutex());
    destroyedIds().insert(instanceId);
}

bool agentTableDestroyed(int instanceId) {
    std::lock_guard lock(registryMutex());
    return destroyedIds().count(instanceId) > 0;
}

} // namespace tessix
