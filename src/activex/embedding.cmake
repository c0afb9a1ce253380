# Sources of the embedding work, added to the module target defined in automation.cmake:
# in-place activation and drawing, the three persistence forms, the verbs and the About box.
# Resource scripts included by the module's .rc: About1.rc (dialog) and Bitmaps.rc (bitmaps).
set(TAVGPS_EMBEDDING_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/About1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ControlEmbedding.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingControl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingInPlace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingOleObject.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingVerbs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingView.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingWindow.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PersistPropertyBag.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PersistStorage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PersistStream.cpp)
