#include "engine/log.h"

int main() {
  engine::Log::Info("quolt: skeleton");
  return 0;
}
