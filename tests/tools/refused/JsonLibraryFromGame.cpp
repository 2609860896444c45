// The JSON library sits where every compiler finds it; above the engine layer it is refused all the same.
#include <string>

#include <nlohmann/json.hpp>
