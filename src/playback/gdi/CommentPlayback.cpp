// EMR_COMMENT: private data, EMF+ records and public comments. None of them draws: in an
// EMF+ dual file the GDI records that follow carry the same picture.

#include "RecordHandlers.h"
#include "metafile/CommentRecord.h"

namespace emf::comments {

WellFormed comment(RecordPlayer&, const Record& r)
{
    return readCommentRecord(r).has_value();
}

} // namespace emf::comments
