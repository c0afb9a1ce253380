# Sources of the embedding work, added to the module target defined in automation.cmake.
set(TAVGPS_EMBEDDING_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/ControlEmbedding_placeholder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/About1_placeholder.cpp)
# Resource scripts included by the module's .rc: About1.rc (dialog) and Bitmaps.rc (bitmaps).
