#include "network/cell_containers.h"

#include <new>
#include <stdexcept>
#include <string>

#include "memory/memory_manager.h"

namespace ai {

operant_inputs_list* static_cell_containers::operant_inputs = nullptr;
operant_outputs_list* static_cell_containers::operant_outputs = nullptr;
association_array* static_cell_containers::discriminant_cells = nullptr;
operant_cells_list* static_cell_containers::operant_cells = nullptr;

namespace {

// A container made through the program's allocator.
template <class Container>
Container* make_container() {
    void* block = memory_manager::allocate(sizeof(Container), alignof(Container));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return ::new (block) Container;
}

template <class Container>
void create_if_missing(Container*& container) {
    if (container == nullptr) {
        container = make_container<Container>();
    }
}

// Gives the container back through the program's allocator; its destructor releases nothing.
template <class Container>
void drop_container(Container*& container) {
    container->~Container();
    memory_manager::release(container);
    container = nullptr;
}

// Every element releases what it owns, in list order; then the elements are removed from the end
// and the segments go back.
template <class List>
void destroy_list(List*& list) {
    if (list != nullptr) {
        list->for_each_element([](auto& element) { element.clean_up(); });
        list->clear(false);
        drop_container(list);
    }
}

void destroy_array(association_array*& array) {
    if (array != nullptr) {
        array->release();
        drop_container(array);
    }
}

// Growth writes each added element's position; shrinking releases what removed elements own and
// keeps an emptied segment for the next growth.
template <class List>
void resize_with_indices(List& list, std::int32_t n) {
    list.resize_indexed(n, true, false);
}

void check_addressable(const char* what, std::int32_t n) {
    if (n < 0 || n > association_index_extent) {
        throw std::out_of_range(std::string(what) + ": " + std::to_string(n) +
                                " requested; the association array addresses at most " +
                                std::to_string(association_index_extent));
    }
}

}  // namespace

void static_cell_containers::create_containers() {
    create_if_missing(operant_inputs);
    create_if_missing(operant_outputs);
    create_if_missing(discriminant_cells);
    create_if_missing(operant_cells);
}

void static_cell_containers::destroy_containers() {
    destroy_list(operant_inputs);
    destroy_list(operant_outputs);
    destroy_array(discriminant_cells);
    destroy_list(operant_cells);
}

void static_cell_containers::resize_input_cells(std::int32_t n) {
    check_addressable("input elements", n);
    resize_with_indices(*operant_inputs, n);
}

void static_cell_containers::resize_output_cells(std::int32_t n) {
    check_addressable("output cells", n);
    resize_with_indices(*operant_outputs, n);
}

// The indexed resize cuts a longer list to its first element (whose index stays) and gives an
// empty one a single element numbered 0.
void static_cell_containers::init_operant_cell() {
    constexpr std::int32_t kept_elements = 1;
    resize_with_indices(*operant_cells, kept_elements);
}

std::int32_t static_cell_containers::input_count() { return operant_inputs->size(); }
std::int32_t static_cell_containers::output_count() { return operant_outputs->size(); }
std::int32_t static_cell_containers::operant_count() { return operant_cells->size(); }

}  // namespace ai
