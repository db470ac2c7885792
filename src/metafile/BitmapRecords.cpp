#include "metafile/BitmapRecords.h"

namespace emf {

} // namespace emf
