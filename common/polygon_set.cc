#include "polygon_set.h"

#include "ring.h"

namespace zon {

namespace {

struct vertex_array {
    const double* xy;
    int rows;
};

// Element i of the set: its data, then its row count. An element that holds no
// array (a cell never filled) is a vertex array of 0 rows, and its data is not
// asked for.
vertex_array element(const mxArray* set, int i) {
    const mxArray* a = cell_at(set, i);
    if (a == nullptr) return {nullptr, 0};
    const auto* xy = static_cast<const double*>(mxGetData(a));
    return {xy, static_cast<int>(mxGetM(a))};
}

}  // namespace

void run_polygon_set(mxArray* plhs[], int nrhs, const mxArray* prhs[],
                     const polygon_set_module& module) {
    const set_messages& msg = module.messages;
    // Without any input there is no input 0 to look at: the call fails the
    // cell check without reading past the input array.
    if (nrhs < 1 || !mxIsCell(prhs[0])) fail(msg.not_a_cell);
    const mxArray* set = prhs[0];

    const int n = static_cast<int>(mxGetNumberOfElements(set));
    if (n == 0) fail(msg.no_polygons);

    mxArray* out = module.make_output(set, n);
    plhs[0] = out;
    void* data = mxGetData(out);

    for (int i = 0; i < n; ++i) {
        const vertex_array v = element(set, i);
        int distinct = 0;
        if (module.check == vertex_check::distinct) {
            // Fewer than 3 rows cannot give 3 distinct vertices: fail unread.
            if (v.rows < 3) fail(msg.too_few_vertices);
            distinct = ring_vertex_count(v.xy, v.rows);
            if (distinct < 3) fail(msg.too_few_vertices);
        }
        module.store(data, n, i, v.xy, v.rows, distinct);
    }
}

}  // namespace zon
