# The grid widgets of thumbs/, kept apart from the folder's widget-free core:
# included from the top level, hence the absolute paths.
set(VISTELLO_GRIDS_DIR ${PROJECT_SOURCE_DIR}/src/thumbs)
vistello_add_module(grids
    SOURCES
        ${VISTELLO_GRIDS_DIR}/specialgrids.cpp ${VISTELLO_GRIDS_DIR}/specialgrids.h
        ${VISTELLO_GRIDS_DIR}/specialgrids_geometry.cpp ${VISTELLO_GRIDS_DIR}/specialgrids_geometry.h
        ${VISTELLO_GRIDS_DIR}/stgthumbgrd.cpp ${VISTELLO_GRIDS_DIR}/stgthumbgrd.h
        ${VISTELLO_GRIDS_DIR}/stgthumbgrd_making.cpp
    PUBLIC_LIBS vistello_thumbs Qt6::Widgets
    PRIVATE_LIBS vistello_util
)
