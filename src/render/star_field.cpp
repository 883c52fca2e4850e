// placeholder until the star field is built
#include "render/star_field.h"
namespace nova {
void InitStarField(Game&) {}
void StepStarField(Game&) {}
}  // namespace nova
