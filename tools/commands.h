// The tool's commands; each parses the arguments after its name and returns the
// exit status.
#pragma once

int renderCommand(int argc, char** argv, int start);
int decodeCommand(int argc, char** argv, int start);
int infoCommand(int argc, char** argv, int start);
int buildCommand(int argc, char** argv, int start);
int demoCommand(int argc, char** argv, int start);
int previewCommand(int argc, char** argv, int start);
